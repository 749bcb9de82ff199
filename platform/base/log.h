#pragma once
// The log: single plain lines, written to the terminal (stderr), to an optional file, to this
// run's log file in the save folder and to in-memory sinks that tests read. Safe to call from
// any thread.
//
// Every line goes to every file and capture; the terminal shows only the lines that matter to
// the person running the game (failures, warnings and the executable's own status) unless
// verbose output is on. The level comes from the line's own text (see levelOf), because the
// texts are fixed and already say what they are ("ERROR: ...", "WARNING: ...",
// "clX::mY -> Exception: ..."); a call site whose line matters without such a beginning
// passes the level itself.
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vr {

enum class LogLevel {
  Detail,     // stand-ins' chatter, traces, progress notes: the terminal shows them only when verbose
  Attention,  // failures, warnings, the executable's status: always on the terminal
};

// The level of a line by its text: Attention when it begins with "error" or "warning" in any
// case (the code writes "ERROR: ", "ERROR -> ", "WARNING : ", "Warning: "), begins with
// "velocrun: " (the executable speaking), or is a failed load or save ("... -> Exception: ...");
// Detail otherwise.
LogLevel levelOf(std::string_view line);

// Writes one line (no trailing newline needed; embedded newlines are kept as they are) at the
// level its text gives.
void logLine(std::string_view line);
// Writes one line at `level`, whatever its text says.
void logLine(LogLevel level, std::string_view line);

namespace logcfg {
// Also append every line to this file (empty path: no file). Opens at once; false if it cannot.
bool setFile(const std::string& path);
// Turns the terminal copy on or off (on by default; tests may quieten it).
void setStderr(bool on);
// Shows Detail lines on the terminal too (off by default).
void setVerbose(bool on);
// Where the terminal copy goes (stderr unless set; tests pass a file). Null restores stderr.
void setTerminal(FILE* stream);

struct RunLogPolicy {
  size_t keep = 5;                   // run logs left in the folder, this run's included
  size_t capBytes = 2 * 1024 * 1024;  // Detail lines stop here, after one note saying so
  // Attention lines go on past the cap by this much, so a long run's last failures still land.
  size_t attentionReserveBytes = 256 * 1024;
};
// Starts this run's log file in `folder`: "velocrun-<UTC date>-<time>-<pid>.log", created new.
// Earlier run logs (files named so) beyond `policy.keep` are removed, oldest name first; no
// other file is touched. Replaces a run log started before. False with the reason in `error`.
bool startRunLog(const std::string& folder, std::string& path, std::string& error, RunLogPolicy policy = {});
// Closes this run's log file (tests; the process's end closes it otherwise).
void stopRunLog();
// True when `name` (a file name, no folder) is one of the run logs that startRunLog keeps.
bool isRunLogName(std::string_view name);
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
  friend void logLine(LogLevel, std::string_view);
  void push(std::string_view line);
  std::vector<std::string> lines_;
};

}  // namespace vr
