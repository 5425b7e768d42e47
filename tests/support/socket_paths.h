// Unix-domain socket paths for tests: fresh ones in a directory of this run's
// own, and the controller's fixed paths, which a crashed run may have left.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

namespace morv_test {

/// A path no earlier run can have left behind: a new name in a directory made
/// for this process (removed at exit once the services removed their files).
inline std::string freshSocketPath(const std::string& stem = "test") {
  struct Directory {
    std::string path;
    Directory() {
      char dir[] = "/tmp/morv-test-XXXXXX";
      if (::mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp failed");
      path = dir;
    }
    ~Directory() { ::rmdir(path.c_str()); }
  };
  static const Directory directory;
  static std::atomic<int> counter{0};
  return directory.path + "/" + stem + "-" + std::to_string(counter++) + ".sock";
}

/// True when a service accepts connections at `path`. A socket file that no
/// one serves is left over from a crashed run: it is removed, so that a test
/// can serve the path itself.
inline bool servedOrCleared(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool served = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  if (!served && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  return served;
}

}  // namespace morv_test
