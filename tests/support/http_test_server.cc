/*
 * Serves canned HTTP replies from one background thread, which waits on the listening socket and
 * on a pipe used to stop it. Connections are handled one after another: read the headers, record
 * them, look up the path, write the reply and close. The test's thread and the server's share the
 * replies and the recorded requests under one mutex.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace test_support {
namespace {

// Binding to port 0 lets the kernel choose a free port, which getsockname then reads back, so
// tests running side by side don't collide.
int ListenOnLoopback(uint16_t* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

void WriteAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error instead of a SIGPIPE that would end the test process.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client stopped reading: fine for a cut reply
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

HttpTestServer::HttpTestServer() {
  listener_ = ListenOnLoopback(&port_);
  if (listener_ < 0) return;
  if (pipe2(wake_, O_CLOEXEC) != 0) {
    close(listener_);
    listener_ = -1;
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

HttpTestServer::~HttpTestServer() {
  if (thread_.joinable()) {
    // The thread sits in poll without a timeout, so a byte in the pipe is what wakes it. It must
    // be joined before the descriptors it uses are closed.
    const char stop = 1;
    (void)!write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (int fd : held_) close(fd);
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

std::string HttpTestServer::address() const {
  return "127.0.0.1:" + std::to_string(port_);
}

void HttpTestServer::Serve(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> hold(lock_);
  replies_[path] = std::move(reply);
}

std::vector<std::string> HttpTestServer::requests() const {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

std::string HttpTestServer::ClosedAddress() {
  uint16_t port = 0;
  const int fd = ListenOnLoopback(&port);
  if (fd >= 0) close(fd);
  return "127.0.0.1:" + std::to_string(port);
}

void HttpTestServer::Run() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) Answer(connection);
  }
}

void HttpTestServer::Answer(int connection) {
  std::string request;
  char buffer[4096];
  // Reading stops at the blank line that ends the headers; a request body is not waited for.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  // For "GET /a HTTP/1.1" start is 4 and the next space is at 6, giving "/a". With nothing
  // received, npos + 1 wraps to 0 and the path is empty.
  const size_t start = request.find(' ') + 1;
  const std::string path = request.substr(start, request.find(' ', start) - start);
  Reply reply;
  reply.status = 404;
  reply.body = "<html><body>Not Found</body></html>";
  {
    std::lock_guard<std::mutex> hold(lock_);
    requests_.push_back(request.substr(0, request.find("\r\n\r\n")));
    const auto found = replies_.find(path);
    if (found != replies_.end()) reply = found->second;
    // The connection stays open so that the client waits; the destructor closes it.
    if (reply.silent) {
      held_.push_back(connection);
      return;
    }
  }
  WriteAll(connection, "HTTP/1.1 " + std::to_string(reply.status) +
                           " Reply\r\nContent-Type: text/xml\r\nContent-Length: " +
                           std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                           reply.body);
  close(connection);
}

}  // namespace test_support
