#pragma once
// A small HTTP server on 127.0.0.1 (an ephemeral port) for the tests of the library's
// requests: each path answers with its status and body, or, when told so, accepts the
// connection and never answers. It records every request it reads.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class HttpTestServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    bool silent = false;  // accept the request, then say nothing until the server stops
  };

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // False when no socket could be opened (the tests then fail with that reason).
  bool ok() const { return listener_ >= 0; }
  // "127.0.0.1:PORT"
  std::string address() const;

  // Paths without a reply answer 404.
  void Serve(const std::string& path, Reply reply);
  // Every request read so far: its request line and headers.
  std::vector<std::string> requests() const;

  // An address on which nothing listens.
  static std::string ClosedAddress();

 private:
  void Run();
  void Answer(int connection);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requests_;
  std::vector<int> held_;  // connections of silent replies, closed at the end
  std::thread thread_;
};

}  // namespace test_support
