// A service of the stand-in controller: what it answers to one request
// frame. The TCP server (server.h) runs any service on loopback.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace morv_standin {

/// How the server delivers one answer.
struct Answer {
  std::string bytes;                       ///< what goes on the stream (frames, junk)
  std::chrono::milliseconds delay{0};      ///< wait before writing
  std::size_t chunk_size = 0;              ///< write in pieces of this size (0: at once)
  bool close = false;                      ///< close the connection instead of writing
  std::size_t cut_after = 0;               ///< write only this many bytes, then close (0: all)
  bool hold_until_next = false;            ///< write just before the next answer
  bool none = false;                       ///< write nothing
};

/// One request frame in, one answer out. Called from the server's connection
/// threads, possibly several at once: implementations lock their own state.
class FrameService {
 public:
  virtual ~FrameService() = default;
  virtual Answer handle(const std::string& payload) = 0;
};

}  // namespace morv_standin
