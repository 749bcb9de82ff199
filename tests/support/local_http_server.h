#pragma once
// Test servers on 127.0.0.1 with ephemeral ports, stopped by their destructors. Raw
// sockets, so that a server can misbehave at the byte level.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace vrtest {

// A TCP server: for each connection it reads the request head, then runs
// `script(fd, path, stop)`, then closes. One connection at a time.
class ScriptedServer {
 public:
  using Script = std::function<void(int fd, const std::string& path, const std::atomic<bool>& stop)>;
  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  int port() const { return port_; }
  std::string url(const std::string& path) const;
  // Connections accepted so far.
  int connections() const { return connections_.load(); }

  // Sends all of `bytes`; false once the peer is gone.
  static bool send(int fd, const std::string& bytes);

 private:
  void run();
  Script script_;
  int listenFd_ = -1;
  int port_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A well-behaved HTTP server with fixed routes (every answer closes the connection):
//   /ok                   200 "hello web"
//   /status/<n>           status n, body "status page"
//   /bytes/<n>            200, n bytes with Content-Length
//   /chunked/<n>          200, n bytes sent chunked (no Content-Length), until the peer leaves
//   /to-ok, /to-ftp, /to-file, /loop   302 to /ok, ftp://127.0.0.1/, file:///etc/passwd, /loop
class LocalHttpServer {
 public:
  LocalHttpServer();
  int port() const { return server_.port(); }
  std::string url(const std::string& path) const { return server_.url(path); }

 private:
  ScriptedServer server_;
};

// A 127.0.0.1 port with nothing listening (bound, then closed).
int closedPort();

}  // namespace vrtest
