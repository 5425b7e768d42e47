// The stand-in controller's real-time (RTDE) service over TCP on loopback, a
// Unix-domain socket at a path of the caller's choosing, or UDP on loopback.
// Self-contained: its own socket and thread. It greets each client, keeps a
// registration table from channel-100 frames, streams every output topic at
// its frequency (a package due while the client has not taken the last ones
// is skipped and counted; every package due takes a "sequence" number, and
// "send_timestamp" is the time of the socket write), records input packages
// and keep-alives, checks that only
// whole frames and "__ping__\0" arrive (over UDP: exactly one frame per
// datagram), and injects faults on request.
//
// UDP: a "__getInputOutputMap" datagram is answered with the compact
// greeting from the service's address and makes its sender the client; the
// packages go to that client in datagrams shaped by setUdpShape(); sendRaw()
// sends its bytes as one datagram, sendRawFromOther() from 127.0.0.2.
//
// Threads: one service thread owns every socket and blocks in poll() until
// a socket is ready, a package is due or another thread signals it
// (io_loop.h). The other methods may be called from any thread; actions on
// the client run on the service thread at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include "frame_io.h"
#include "io_loop.h"

namespace morv_standin {

class RtdeService {
 public:
  enum class Transport { Tcp, Uds, Udp };
  /// Split: in pieces (stream). Spaced: a blank after a colon (UDP cuts the
  /// answer there). ForeignFirst: over UDP a false answer from 127.0.0.2
  /// comes first.
  enum class Greeting { Normal, Split, Delayed, Missing, Malformed, NoProtocol, Spaced, ForeignFirst };
  /// How streamed and sent packages travel over UDP.
  enum class UdpShape {
    Whole,  ///< one frame per datagram
    Split,  ///< each frame cut over two datagrams
    Merge,  ///< the frames of one service turn in one datagram (may pass 1,024 bytes)
  };
  enum class Fault {
    Garbage,          ///< bytes outside any frame
    BadCbor,          ///< a frame whose payload is neither CBOR nor JSON
    CborTag,          ///< a tagged CBOR item
    HugeArray,        ///< the CBOR header of an array of 2^60 items
    DeepNesting,      ///< 100,000 nested arrays (width-1 frame)
    OversizeLength,   ///< a width-1 header announcing 2^31 - 1 bytes
    EmptyArray,       ///< the package []
    NonArray,         ///< a map instead of an array
    JsonText,         ///< [channel, 1.5] as JSON text
    Width1,           ///< [channel, 1.5] in a width-1 frame
    InvalidUtf8,      ///< [channel, "\xFF"] on an unsubscribed channel
  };

  RtdeService();
  ~RtdeService();
  RtdeService(const RtdeService&) = delete;
  RtdeService& operator=(const RtdeService&) = delete;

  /// Listens on 127.0.0.1 (port 0: a free one) and starts the thread.
  void start(uint16_t port = 0);
  /// Listens on a Unix-domain socket at `path` (removed again by stop()).
  void startUnix(const std::string& path);
  /// Serves UDP on 127.0.0.1 (port 0: a free one).
  void startUdp(uint16_t port = 0);
  void stop();
  uint16_t port() const { return port_; }
  Transport transport() const { return transport_; }

  // Knobs for the next client.
  void setGreeting(Greeting mode, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  void setAfterGreeting(const std::string& bytes);
  void setItems(const std::map<std::string, int>& input, const std::map<std::string, int>& output);
  void setVersion(int version);
  void setStreaming(bool on);
  void setUdpShape(UdpShape shape);

  // Actions on the connected client.
  void sendRaw(const std::string& bytes);
  /// UDP: one datagram from 127.0.0.2 to the client.
  void sendRawFromOther(const std::string& bytes);
  void sendPackage(const nlohmann::json& package, uint8_t width = 0);
  void sendFault(Fault fault, int channel = 0);
  void closeClient();  ///< orderly close (FIN); UDP: forgets the client
  void resetClient();  ///< abortive close (RST); UDP: forgets the client
  void stall(bool on); ///< stop reading and streaming

  // Observations.
  bool clientConnected() const;
  int clientsAccepted() const;
  /// Topics registered and not removed, by (to_server, channel).
  std::map<std::pair<bool, int>, nlohmann::json> topics() const;
  std::vector<std::string> framePayloads() const;  ///< every received payload, in order
  std::vector<nlohmann::json> inputPackages() const;
  int keepAlives() const;
  /// Bytes outside frames, broken or interleaved frames, datagrams that are
  /// not exactly one frame.
  std::vector<std::string> streamErrors() const;
  /// UDP: greeting requests answered.
  int greetingRequests() const;
  /// UDP: the port of the client that asked last for the greeting (0: none yet).
  uint16_t udpClientPort() const;
  /// Packages of an output channel written to the client, and those due but
  /// skipped (the client did not take what was written before, or the
  /// service fell more than a burst behind). Both take sequence numbers.
  uint64_t packagesStreamed(int channel) const;
  uint64_t packagesSkipped(int channel) const;
  /// Waits until `done` holds (checked after every change) or the timeout.
  bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) const;

  static std::string frame(const std::string& payload, uint8_t width = 0);
  static std::map<std::string, int> defaultInputItems();
  static std::map<std::string, int> defaultOutputItems();

 private:
  struct GreetingPlan {
    Greeting mode;
    std::chrono::milliseconds delay;
    std::string after;
    nlohmann::json value;
  };
  GreetingPlan greetingPlan() const;
  void startThread(void (RtdeService::*body)());
  void run();
  void serveClient(int fd);
  void greet(int fd);
  void runUdp();
  void handleDatagram(const char* data, std::size_t size, const sockaddr_in& from);
  void greetUdp();
  bool sendDatagram(int fd, const std::string& bytes);
  void readStream(const char* data, std::size_t size);
  void wait(pollfd* fds, std::size_t count, bool streaming);  // until ready, signalled or due
  void handleFrame(const std::string& payload);
  void registerRecipe(const nlohmann::json& recipe);  // under mutex_
  void streamDue(std::chrono::steady_clock::time_point now);
  nlohmann::json generate(const std::string& item, uint64_t tick) const;
  void queueOut(const std::string& bytes);    // exactly these bytes (UDP: one datagram)
  void queueFrame(const std::string& bytes);  // one frame (UDP: shaped)
  void flushMerged();
  bool flushOut(int fd);
  void post(std::function<void(int fd)> action);
  void changed();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_cv_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  int listen_fd_ = -1;  // UDP: the service's socket
  int other_fd_ = -1;   // UDP: a socket on 127.0.0.2
  EventFd wake_;  // posted actions, changed knobs, stop
  uint16_t port_ = 0;
  Transport transport_ = Transport::Tcp;
  std::string unix_path_;

  // Guarded by mutex_.
  Greeting greeting_mode_ = Greeting::Normal;
  std::chrono::milliseconds greeting_delay_{0};
  std::string after_greeting_;
  std::map<std::string, int> input_items_;
  std::map<std::string, int> output_items_;
  int version_ = 1;
  bool streaming_ = true;
  UdpShape udp_shape_ = UdpShape::Whole;
  int greeting_requests_ = 0;
  uint16_t udp_client_port_ = 0;
  bool stalled_ = false;
  bool client_connected_ = false;
  int clients_accepted_ = 0;
  std::deque<std::function<void(int)>> actions_;
  std::map<std::pair<bool, int>, nlohmann::json> topics_;
  std::vector<std::string> payloads_;
  std::vector<nlohmann::json> inputs_;
  int keep_alives_ = 0;
  std::vector<std::string> errors_;
  std::map<int, uint64_t> streamed_;
  std::map<int, uint64_t> skipped_;

  // Service thread only.
  FrameReader reader_;
  std::string out_;
  std::deque<std::pair<bool, std::string>> datagrams_;  // (from 127.0.0.2, bytes)
  std::string merged_;
  bool udp_client_known_ = false;
  sockaddr_in udp_client_{};
  int frames_seen_ = 0;
  bool drop_client_ = false;
  std::map<int, std::chrono::steady_clock::time_point> next_due_;
  std::map<int, uint64_t> ticks_;
};

}  // namespace morv_standin
