#include "platform/device/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/base/log.h"

extern char** environ;

namespace vr {
namespace {

std::mutex gMutex;
std::string gCommand = "xdg-open";

bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// Why `url` may not be opened, or nullptr when it may.
const char* refusal(const std::string& url) {
  if (url.empty()) return "empty address";
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return "control character in address";
  size_t schemeLen = startsWithNoCase(url, "http://") ? 7 : startsWithNoCase(url, "https://") ? 8 : 0;
  if (schemeLen == 0) return "only http and https addresses are opened";
  if (url.size() == schemeLen) return "address has no host";
  return nullptr;
}

// The address as it may appear in a one-line log: control characters as \xNN, cut when long.
std::string printable(const std::string& url) {
  std::string out;
  for (unsigned char c : url) {
    if (out.size() >= 200) return out + "...";
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

void setBrowserCommand(const std::string& command) {
  std::lock_guard lock(gMutex);
  gCommand = command.empty() ? "xdg-open" : command;
}

bool openInBrowser(const std::string& url) {
  if (const char* why = refusal(url)) {
    logLine("WARNING: openInBrowser refused \"" + printable(url) + "\": " + why);
    return false;
  }
  std::string command;
  {
    std::lock_guard lock(gMutex);
    command = gCommand;
  }
  // No shell: the address reaches the opener as exactly one argument, whatever it contains.
  std::string arg0 = command, arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    logLine("WARNING: openInBrowser could not start \"" + command + "\": " + std::strerror(rc));
    return false;
  }
  // Reap this one child (not any other) off the caller's thread, so no zombie stays behind.
  std::thread([pid, command] {
    int status = 0;
    pid_t r;
    while ((r = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (r != pid || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) return;
    std::string how = WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                        : "signal " + std::to_string(WTERMSIG(status));
    logLine("WARNING: openInBrowser: \"" + command + "\" failed with " + how);
  }).detach();
  return true;
}

}  // namespace vr
