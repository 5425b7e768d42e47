// A Unix-domain listener that takes no connection by itself and whose
// backlog is full: a connect to it is told to try again (EAGAIN).
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

class FullListener {
 public:
  explicit FullListener(const std::string& path) : path_(path) {
    ::unlink(path.c_str());
    const sockaddr_un address = addressOf(path);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 0), 0);
    for (;;) {
      const int filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        EXPECT_EQ(errno, EAGAIN);
        ::close(filler);
        break;
      }
      fillers_.push_back(filler);
    }
  }
  ~FullListener() {
    for (const int fd : fillers_) ::close(fd);
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  /// Takes one waiting connection: a place in the backlog frees up.
  void acceptOne() {
    const int fd = ::accept(fd_, nullptr, nullptr);
    if (fd >= 0) ::close(fd);
  }

 private:
  static sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
  }

  std::string path_;
  int fd_ = -1;
  std::vector<int> fillers_;
};
