/*
 * Serves scripted answers to tests over raw loopback sockets, from one background thread per
 * server. The constructor binds and listens before it starts the thread, so the port is known and
 * clients can connect as soon as the object exists. For each connection the thread reads the
 * request head, passes the descriptor and path to the script and closes the descriptor itself. The
 * destructor raises the stop flag and joins the thread before it closes the listening socket, so a
 * script that runs long has to watch that flag.
 */
#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vrtest {

namespace {

// A proxy from the environment would send test traffic elsewhere; the tests talk to 127.0.0.1 only.
const bool kProxiesCleared = [] {
  for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    unsetenv(name);
  return true;
}();

// Binding to port 0 lets the kernel pick a free port, which getsockname() then reports. The socket
// is not listening yet, and the caller has to close it.
int boundLoopbackSocket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) throw std::runtime_error("bind failed");
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// Each line in extraHeaders must bring its own "\r\n", because the blank line that ends the head
// follows directly.
std::string answer(int status, const std::string& extraHeaders, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " Test\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

std::string redirect(const std::string& to) { return answer(302, "Location: " + to + "\r\n", "moved"); }

void route(int fd, const std::string& path, const std::atomic<bool>& stop) {
  unsigned long n = 0;
  if (path == "/ok") {
    ScriptedServer::send(fd, answer(200, "", "hello web"));
  } else if (std::sscanf(path.c_str(), "/status/%lu", &n) == 1) {
    ScriptedServer::send(fd, answer(static_cast<int>(n), "", "status page"));
  } else if (std::sscanf(path.c_str(), "/bytes/%lu", &n) == 1) {
    ScriptedServer::send(fd, answer(200, "", std::string(n, 'b')));
  } else if (std::sscanf(path.c_str(), "/chunked/%lu", &n) == 1) {
    if (!ScriptedServer::send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")) return;
    for (unsigned long sent = 0; sent < n && !stop;) {
      // For n = 2500 the chunks hold 1000, 1000 and 500 bytes, with the sizes written in hex as
      // 3e8, 3e8 and 1f4.
      const unsigned long len = std::min(1000ul, n - sent);
      char size[32];
      std::snprintf(size, sizeof size, "%lx\r\n", len);
      if (!ScriptedServer::send(fd, size + std::string(len, 'c') + "\r\n")) return;
      sent += len;
    }
    // The chunk of size zero tells the client that the body is complete.
    ScriptedServer::send(fd, "0\r\n\r\n");
  } else if (path == "/to-ok") {
    ScriptedServer::send(fd, redirect("/ok"));
  } else if (path == "/to-ftp") {
    ScriptedServer::send(fd, redirect("ftp://127.0.0.1/secret"));
  } else if (path == "/to-file") {
    ScriptedServer::send(fd, redirect("file:///etc/passwd"));
  } else if (path == "/loop") {
    ScriptedServer::send(fd, redirect("/loop"));
  } else {
    ScriptedServer::send(fd, answer(404, "", "no such route"));
  }
}

}  // namespace

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {
  (void)kProxiesCleared;
  listenFd_ = boundLoopbackSocket(port_);
  if (::listen(listenFd_, 8) != 0) throw std::runtime_error("listen failed");
  thread_ = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer() {
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
}

std::string ScriptedServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool ScriptedServer::send(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a departed peer into an error return; otherwise SIGPIPE would
    // end the test process.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

void ScriptedServer::run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The short timeout lets the loop look at the stop flag about every 20 ms, so the destructor
    // does not hang in accept().
    if (::poll(&p, 1, 20) <= 0) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    // Read the request head so that the client is waiting for the answer.
    std::string head;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until && !stop_) {
      pollfd q{fd, POLLIN, 0};
      if (::poll(&q, 1, 20) <= 0) continue;
      char buf[1024];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    // "GET /path HTTP/1.1"
    std::string path;
    // Without two spaces in the head the path stays empty, and the script still runs.
    if (const size_t a = head.find(' '); a != std::string::npos)
      if (const size_t b = head.find(' ', a + 1); b != std::string::npos) path = head.substr(a + 1, b - a - 1);
    script_(fd, path, stop_);
    ::close(fd);
  }
}

LocalHttpServer::LocalHttpServer() : server_(route) {}

int closedPort() {
  int port = -1;
  const int fd = boundLoopbackSocket(port);
  ::close(fd);
  return port;
}

}  // namespace vrtest
