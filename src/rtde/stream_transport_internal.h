// Pieces of the stream transport shared by its source files.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "rtde/stream_transport.h"

#define RTDE_LOG(level) ::quor::Log(logHandler(), (level), policy_.source, __LINE__).stream()

namespace quor {
namespace morv_sdk {

/// One connection: its socket and what belongs to it alone.
struct StreamTransport::Link {
  Link(asio::io_context& io, uint64_t gen) : socket(io), generation(gen) {}
  std::mutex mutex;  // socket operations from more than one thread
  Socket socket;
  bool closed = false;
  const uint64_t generation;
  std::array<char, 1024> buffer{};
  std::string greeting;
  std::string leftover;  // bytes that came with the greeting
};

/// One frame (or keep-alive) of the outgoing queue, owned by the queue.
struct StreamTransport::SendEntry {
  enum class State { Queued, Writing, Sent, Failed };
  uint64_t generation = 0;
  std::vector<char> frame;
  std::size_t written = 0;
  State state = State::Queued;
  bool keep_alive = false;
};

constexpr char kKeepAlive[9] = {'_', '_', 'p', 'i', 'n', 'g', '_', '_', '\0'};

inline bool wouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace morv_sdk
}  // namespace quor
