/*
 * Serves the frame protocol on loopback with one accepting thread and one thread per connection.
 * The accepting thread waits in poll() on the listener and on the stop event, accepts, and starts
 * a serving thread for the new connection, which it keeps in a list guarded by mutex_. Each
 * serving thread feeds received bytes to a FrameReader, passes every complete payload to the
 * FrameService and writes the returned Answer with writeAnswer. stop() signals the shared event,
 * joins the accepting thread before taking the connection list, and only then joins the serving
 * threads and closes the listener.
 */
#include "server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "frame_io.h"

namespace morv_standin {

namespace {
// A client that stops reading gets its answer cut off after this long.
constexpr std::chrono::seconds kWriteLimit{10};
}  // namespace

// port_ is handed to bindLoopback to receive the bound number, so a port of 0 still leaves the
// real one readable through port(). The thread starts last, once listen_fd_ is set.
TcpServer::TcpServer(std::shared_ptr<FrameService> service, uint16_t port) : service_(std::move(service)) {
  listen_fd_ = bindLoopback(SOCK_STREAM, port, port_);
  accept_thread_ = std::thread([this] { acceptLoop(); });
}

TcpServer::~TcpServer() { stop(); }

void TcpServer::stop() {
  // exchange makes a second call a no-op, as when the destructor runs after an explicit stop().
  if (stopping_.exchange(true)) return;
  stop_.signal();
  // Joining first means no connection can be added after the list is taken below.
  if (accept_thread_.joinable()) accept_thread_.join();
  std::vector<std::unique_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The serving threads are joined outside the lock because each takes mutex_ as its last step
    // to close its descriptor; joining while holding it would deadlock.
    connections.swap(connections_);
  }
  for (auto& c : connections) {
    if (c->thread.joinable()) c->thread.join();
  }
  ::close(listen_fd_);
}

void TcpServer::dropConnections() {
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& c : connections_) {
    // A finished connection's descriptor is already closed and may belong to something else now.
    // shutdown wakes the serving thread, whose recv then returns 0 and ends it.
    if (!c->done.load()) ::shutdown(c->fd, SHUT_RDWR);
  }
}

void TcpServer::reapFinished() {
  std::vector<std::unique_ptr<Connection>> finished;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Live connections move to the front; the finished tail is moved out and joined outside the
    // lock.
    auto split = std::partition(connections_.begin(), connections_.end(), [](const auto& c) { return !c->done.load(); });
    std::move(split, connections_.end(), std::back_inserter(finished));
    connections_.erase(split, connections_.end());
  }
  // done is set as the thread's last step, so these joins return at once.
  for (auto& c : finished) c->thread.join();
}

void TcpServer::acceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
    if (pollUntil(fds, 2, std::nullopt) < 0 || (fds[1].revents & POLLIN)) return;
    const int fd = acceptConnection(listen_fd_);
    if (fd < 0) continue;
    // Reaping on every accept keeps ended connections from piling up in the list.
    reapFinished();
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    // The unique_ptr keeps this address valid when the vector grows. The thread is assigned while
    // mutex_ is held, so a serving thread that ends at once cannot set done before its std::thread
    // exists.
    Connection& ref = *connection;
    std::lock_guard<std::mutex> guard(mutex_);
    connections_.push_back(std::move(connection));
    ref.thread = std::thread([this, &ref] { serve(ref); });
  }
}

bool TcpServer::writeAnswer(int fd, const Answer& answer, std::string& held) {
  // A false return makes serve close the connection, here because stop was signalled during the
  // delay.
  if (answer.delay.count() > 0 && !sleepUnless(stop_, IoClock::now() + answer.delay)) return false;
  if (answer.close) return false;
  if (answer.none) return true;
  if (answer.hold_until_next) {
    held += answer.bytes;
    return true;
  }
  // Bytes held by an earlier answer go first: held "A" and answer "B" are written as "AB".
  std::string bytes = held + answer.bytes;
  held.clear();
  // One deadline covers the whole answer, pauses between pieces included.
  const auto deadline = IoClock::now() + kWriteLimit;
  // cut_after counts the held bytes too: 10 bytes with cut_after 4 write 4 bytes and then close; a
  // cut_after of 10 or more writes everything.
  if (answer.cut_after > 0 && answer.cut_after < bytes.size()) {
    sendAll(fd, bytes.data(), answer.cut_after, stop_, deadline);
    return false;  // the connection closes mid-answer
  }
  if (answer.chunk_size == 0) return sendAll(fd, bytes.data(), bytes.size(), stop_, deadline);
  // Small pieces with a pause, so that they arrive as separate reads.
  for (std::size_t at = 0; at < bytes.size(); at += answer.chunk_size) {
    // With 10 bytes and chunk_size 4 the pieces are 4, 4 and 2, with two pauses.
    if (at != 0 && !sleepUnless(stop_, IoClock::now() + std::chrono::milliseconds(2))) return false;
    if (!sendAll(fd, bytes.data() + at, std::min(answer.chunk_size, bytes.size() - at), stop_, deadline)) return false;
  }
  return true;
}

void TcpServer::serve(Connection& connection) {
  const int fd = connection.fd;
  FrameReader reader;
  std::string held;
  std::string payload;
  char buffer[65536];
  bool open = true;
  while (open) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
    if (pollUntil(fds, 2, std::nullopt) < 0 || (fds[1].revents & POLLIN)) break;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // 0 means the peer closed; EAGAIN, EWOULDBLOCK and EINTR only retry the poll.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
    if (n < 0) continue;
    reader.feed(buffer, static_cast<std::size_t>(n));
    while (open && reader.next(payload)) open = writeAnswer(fd, service_->handle(payload), held);
    if (reader.broken()) break;
  }
  {
    // Closed under the lock so dropConnections never shuts a reused number.
    std::lock_guard<std::mutex> guard(mutex_);
    ::close(fd);
    connection.done.store(true);
  }
}

}  // namespace morv_standin
