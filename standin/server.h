// The stand-in's JSON-RPC server: listens on loopback, reads SOF frames on
// each connection and writes the answer its FrameService gives. One thread
// accepts and one serves each connection; each blocks in poll() until bytes
// arrive or the server stops (io_loop.h), so an idle server wakes for
// nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "io_loop.h"
#include "service.h"

namespace morv_standin {

class TcpServer {
 public:
  /// Listens on 127.0.0.1:`port` (0: a free port). Throws std::runtime_error
  /// when it cannot listen.
  TcpServer(std::shared_ptr<FrameService> service, uint16_t port = 0);
  /// Stops: closes the listener and every connection, joins the threads.
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  uint16_t port() const { return port_; }
  void stop();
  /// Closes every open connection (the listener stays).
  void dropConnections();

 private:
  struct Connection {
    int fd = -1;
    std::thread thread;
    std::atomic<bool> done{false};
  };

  void acceptLoop();
  void serve(Connection& connection);
  bool writeAnswer(int fd, const Answer& answer, std::string& held);
  void reapFinished();

  std::shared_ptr<FrameService> service_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  EventFd stop_;  // signalled once, never cleared: wakes every thread
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;  // connections_
  std::vector<std::unique_ptr<Connection>> connections_;
  std::thread accept_thread_;
};

}  // namespace morv_standin
