// The real-time transport over UDP: the greeting is asked for with the
// datagram "__getInputOutputMap" and answered in one datagram; afterwards
// each package goes out as one datagram holding one frame, and the server's
// datagrams are read as one stream of frames (a frame may span datagrams),
// except that a datagram beginning with a frame header drops a frame still
// unfinished: its rest was lost.
// There is no connection: no probe, no disconnect, no keep-alive, no rate
// monitor; every check is on the login alone and nothing is ever closed by a
// failure.
//
// Threads: as every real-time transport (rtde_core.h); a connect makes and
// greets a new socket before it replaces the current one, so reception moves
// to it also while logged in.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "rtde/rtde_core.h"

namespace quor {
namespace morv_sdk {

/// The greeting request datagram (19 bytes, no terminating zero).
constexpr char kUdpGreetingRequest[] = "__getInputOutputMap";
/// Largest greeting answer taken; a longer one fails connect.
constexpr std::size_t kMaxUdpGreeting = 32768;
/// Receive area of a package datagram: as large as any datagram can be.
constexpr std::size_t kUdpReceiveArea = 65536;

/// What one receive of the greeting wait got: a datagram's size and whether
/// it came from the server's address, or a negative size and the system's
/// error (EAGAIN: nothing there yet).
struct GreetingDatagram {
  ssize_t size;
  bool fromServer;
  int error;
};

/// The greeting wait: receives until a datagram from the server comes, by the
/// deadline, which strangers' datagrams do not move; `wait` blocks until more
/// may be received. Returns the answer's size; raises receive_from's errors
/// (timed_out once the deadline has passed, message_size for an answer over
/// kMaxUdpGreeting bytes).
std::size_t awaitGreeting(const std::function<GreetingDatagram()>& receive,
                          const std::function<std::error_code(link::Clock::time_point)>& wait,
                          link::Clock::time_point deadline);

class ConnectorRtdeUdp : public RtdeCore {
 public:
  ConnectorRtdeUdp();

  /// [Blocking, at most the greeting wait (10 s)] Makes a new socket on an
  /// ephemeral port, asks `host`:`port` for the greeting and reads it. 0 on
  /// success; every failure is raised: std::system_error for a host that is
  /// not a numeric address, a port out of range, the socket's open, bind,
  /// send_to and receive_from failures (a missing answer as receive_from's
  /// time-out, also while strangers keep sending; an answer over 32,768
  /// bytes as its message-size error); the JSON library's errors for an
  /// answer that is not the greeting. Safe while logged in: reception moves
  /// to the new socket.
  int connect(const std::string& host, int port);

  /// Tests only: the next `count` datagrams from the server fail with
  /// `error` (their data is dropped), as a socket in trouble would make them fail.
  void failReceives(int count, const std::error_code& error);

 private:
  void onReceived(const std::shared_ptr<link::Link>& link, const char* data, std::size_t size) override;
  void onReadFailed(const std::shared_ptr<link::Link>& link, const std::error_code& error) override;

  std::mutex connectMutex_;  // one connect at a time

  std::atomic<int> failReceives_{0};  // read for every datagram: no lock unless set
  std::mutex failMutex_;
  std::error_code failError_;
};

}  // namespace morv_sdk
}  // namespace quor
