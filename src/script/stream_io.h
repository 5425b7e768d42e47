// Socket calls with deadlines on the native descriptor of a stream socket.
// asio's synchronous connect and write wait without limit (they ignore
// SO_SNDTIMEO once the socket is in non-blocking mode); these do not.
#pragma once

#include <chrono>
#include <cstddef>
#include <system_error>

#include <asio.hpp>

namespace quor {
namespace script {

using Clock = std::chrono::steady_clock;
using StreamSocket = asio::generic::stream_protocol::socket;

/// Connects an open socket, waiting at most until the deadline
/// (asio::error::timed_out after it). Leaves the socket in blocking mode.
std::error_code connectWithin(StreamSocket& socket, const asio::generic::stream_protocol::endpoint& peer,
                              Clock::time_point deadline);

/// Writes all bytes or fails: by the deadline (timed_out) or with the
/// socket's error. Never raises SIGPIPE. Safe next to a read on another thread.
std::error_code writeWithin(int fd, const char* data, std::size_t size, Clock::time_point deadline);

/// Looks for the link's end without waiting and without taking data: false
/// when the peer has closed the link or the socket failed.
bool peekLinkUp(int fd);

}  // namespace script
}  // namespace quor
