// Pieces of the datagram transport shared by its source files.
#pragma once

#include <mutex>
#include <vector>

#include "rtde/connector_rtde_udp.h"

#define UDP_LOG(level) ::quor::Log(logHandler(), (level), "connector_rtde_udp", __LINE__).stream()

namespace quor {
namespace morv_sdk {

/// One socket with its server: replaced whole by each connect.
struct ConnectorRtdeUdp::Link {
  Link(asio::io_context& io, uint64_t gen) : socket(io), generation(gen), buffer(kUdpReceiveArea) {}
  std::mutex mutex;  // socket operations from more than one thread
  asio::ip::udp::socket socket;
  bool closed = false;
  const uint64_t generation;
  asio::ip::udp::endpoint server;
  asio::ip::udp::endpoint sender;  // of the pending receive (polling thread)
  std::vector<char> buffer;
};

}  // namespace morv_sdk
}  // namespace quor
