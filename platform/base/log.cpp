/*
 * Sends each log line to up to four places: the terminal, an appended file, a size-capped file for
 * this run, and the live captures. A line's level, given or worked out from its text, decides
 * whether the terminal shows it and how much of the run file it may use; the appended file and the
 * captures take every line. One mutex guards all destinations and settings, and also the lines
 * stored in captures, so code that runs under it must not log or lock again.
 */
#include "platform/base/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace vr {
namespace {

// Only s is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// This run's file in the save folder: capped, so a chatty or endless run cannot fill the disk.
struct RunLog {
  FILE* file = nullptr;
  logcfg::RunLogPolicy policy;
  size_t written = 0;
  bool detailCapNoted = false;
  bool full = false;

  // Works with two limits. With capBytes 1000 and a reserve of 200, a detail line that would end
  // at 1031 is dropped, while a warning there is written, up to 1200. The notices go straight to
  // put(), so they are counted but not checked against the limits.
  void write(LogLevel level, std::string_view line) {
    if (!file || full) return;
    const size_t need = line.size() + 1;
    if (level == LogLevel::Detail && written + need > policy.capBytes) {
      if (!detailCapNoted) {
        detailCapNoted = true;
        put("velocrun: this log file reached " + std::to_string(policy.capBytes) +
            " bytes; only warnings and errors are written from here");
      }
      return;
    }
    if (written + need > policy.capBytes + policy.attentionReserveBytes) {
      full = true;
      put("velocrun: this log file is full; later lines are not written to it");
      return;
    }
    put(line);
  }
  void put(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), file);
    std::fputc('\n', file);
    // Flushed line by line, so what was logged survives if the process dies.
    std::fflush(file);
    written += line.size() + 1;
  }
  // Resets the counters and policy too, so the next run log starts from zero.
  void close() {
    if (file) std::fclose(file);
    *this = RunLog();
  }
};

std::mutex gMutex;
FILE* gFile = nullptr;
RunLog gRunLog;
bool gStderr = true;
bool gVerbose = false;
FILE* gTerminal = nullptr;  // null: stderr
std::vector<LogCapture*> gCaptures;

constexpr std::string_view kRunLogPrefix = "velocrun-";
constexpr std::string_view kRunLogSuffix = ".log";

// "velocrun-20240506-120809-123-4567.log": UTC, so names sort in the order the runs started.
std::string runLogName(int attempt) {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  char msText[8];
  std::snprintf(msText, sizeof msText, "-%03d-", int(ms));
  std::string again = attempt > 0 ? "-" + std::to_string(attempt) : std::string();
  return std::string(kRunLogPrefix) + stamp + msText + std::to_string(::getpid()) + again + std::string(kRunLogSuffix);
}

// Removes the oldest run logs in `folder` until `keep` remain; `current` is never removed.
void pruneRunLogs(const std::filesystem::path& folder, const std::string& current, size_t keep) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads keep a missing or unreadable folder from throwing; the loop just
  // ends.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Kept apart from ec, so one entry whose type cannot be read does not end the scan.
    std::error_code typeEc;
    if (name != current && logcfg::isRunLogName(name) && it->is_regular_file(typeEc)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  // The current file takes one of the keep places. With keep 5 and 7 older logs, 4 may stay, so
  // the first 3 in name order go. A keep of 0 acts like 1.
  const size_t others = keep > 0 ? keep - 1 : 0;
  for (size_t i = 0; i + others < names.size(); ++i) fs::remove(folder / names[i], ec);
}

}  // namespace

// Looks only at the text: "Warning: x" is Attention, but "a warning" is Detail because the word
// must come first.
LogLevel levelOf(std::string_view line) {
  if (startsWithNoCase(line, "error") || startsWithNoCase(line, "warning") || line.starts_with("velocrun: ") ||
      line.find(" -> Exception: ") != std::string_view::npos)
    return LogLevel::Attention;
  return LogLevel::Detail;
}

void logLine(std::string_view line) { logLine(levelOf(line), line); }

void logLine(LogLevel level, std::string_view line) {
  std::lock_guard lock(gMutex);
  if (gStderr && (gVerbose || level == LogLevel::Attention)) {
    FILE* out = gTerminal ? gTerminal : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // stderr is unbuffered by default; another stream may hold the line back.
    if (gTerminal) std::fflush(out);
  }
  if (gFile) {
    std::fwrite(line.data(), 1, line.size(), gFile);
    std::fputc('\n', gFile);
    std::fflush(gFile);
  }
  gRunLog.write(level, line);
  for (LogCapture* c : gCaptures) c->push(line);
}

namespace logcfg {
bool setFile(const std::string& path) {
  std::lock_guard lock(gMutex);
  // The old file is closed first, so if the new one cannot be opened no file is in use.
  if (gFile) std::fclose(gFile);
  gFile = nullptr;
  if (path.empty()) return true;
  gFile = std::fopen(path.c_str(), "a");
  return gFile != nullptr;
}
void setStderr(bool on) {
  std::lock_guard lock(gMutex);
  gStderr = on;
}
void setVerbose(bool on) {
  std::lock_guard lock(gMutex);
  gVerbose = on;
}
void setTerminal(FILE* stream) {
  std::lock_guard lock(gMutex);
  gTerminal = stream;
}

bool isRunLogName(std::string_view name) {
  // Strictly longer than both parts together, so "velocrun-.log" with nothing between them is
  // refused.
  return name.size() > kRunLogPrefix.size() + kRunLogSuffix.size() && name.starts_with(kRunLogPrefix) &&
         name.ends_with(kRunLogSuffix);
}

bool startRunLog(const std::string& folder, std::string& path, std::string& error, RunLogPolicy policy) {
  std::lock_guard lock(gMutex);
  // Ends any earlier run log first, so a failure below leaves none active.
  gRunLog.close();
  path.clear();
  // O_EXCL: a name already taken is never appended to; a second log of this process within the
  // same millisecond takes the next number.
  std::string name, full;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    name = runLogName(attempt);
    full = folder + "/" + name;
    fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a taken name is worth another try; an error such as a missing folder would repeat for
    // each number.
    if (fd < 0 && errno != EEXIST) break;
  }
  FILE* f = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
  if (!f) {
    error = "cannot create " + full + ": " + std::strerror(errno);
    // fdopen() takes over the descriptor only on success, so after its failure it is closed here.
    if (fd >= 0) ::close(fd);
    return false;
  }
  gRunLog.file = f;
  gRunLog.policy = policy;
  path = full;
  // Runs once the new file exists and passes its name, so that file is spared.
  pruneRunLogs(folder, name, policy.keep);
  return true;
}

void stopRunLog() {
  std::lock_guard lock(gMutex);
  gRunLog.close();
}
}  // namespace logcfg

LogCapture::LogCapture() {
  std::lock_guard lock(gMutex);
  // Stores a bare pointer; the destructor removes it under the same mutex, so logLine() cannot
  // push to a capture that is gone.
  gCaptures.push_back(this);
}
LogCapture::~LogCapture() {
  std::lock_guard lock(gMutex);
  gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}
std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(gMutex);
  // Returns a copy made under the lock, so the caller can read it while other threads log.
  return lines_;
}
// Counts matching lines, not occurrences: a line holding needle twice adds one.
int LogCapture::count(std::string_view needle) const {
  std::lock_guard lock(gMutex);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}
void LogCapture::clear() {
  std::lock_guard lock(gMutex);
  lines_.clear();
}
// Takes no lock because logLine() already holds gMutex, and locking it twice on one thread would
// deadlock.
void LogCapture::push(std::string_view line) { lines_.emplace_back(line); }

}  // namespace vr
