#pragma once
// The log: single plain lines, written to stderr, to an optional file and to in-memory
// sinks that tests read. Safe to call from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace vr {

// Writes one line (no trailing newline needed; embedded newlines are kept as they are).
void logLine(std::string_view line);

namespace logcfg {
// Also append every line to this file (empty path: no file). Opens at once; false if it cannot.
bool setFile(const std::string& path);
// Turns the copy to stderr on or off (on by default; tests may quieten it).
void setStderr(bool on);
}  // namespace logcfg

// Collects every line written while it lives; used by tests to read what was logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // Lines captured so far, oldest first.
  std::vector<std::string> lines() const;
  // Number of captured lines that contain `needle`.
  int count(std::string_view needle) const;
  bool contains(std::string_view needle) const { return count(needle) > 0; }
  void clear();

 private:
  friend void logLine(std::string_view);
  void push(std::string_view line);
  std::vector<std::string> lines_;
};

}  // namespace vr
