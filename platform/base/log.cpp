#include "platform/base/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace vr {
namespace {
std::mutex gMutex;
FILE* gFile = nullptr;
bool gStderr = true;
std::vector<LogCapture*> gCaptures;
}  // namespace

void logLine(std::string_view line) {
  std::lock_guard lock(gMutex);
  if (gStderr) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (gFile) {
    std::fwrite(line.data(), 1, line.size(), gFile);
    std::fputc('\n', gFile);
    std::fflush(gFile);
  }
  for (LogCapture* c : gCaptures) c->push(line);
}

namespace logcfg {
bool setFile(const std::string& path) {
  std::lock_guard lock(gMutex);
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
}  // namespace logcfg

LogCapture::LogCapture() {
  std::lock_guard lock(gMutex);
  gCaptures.push_back(this);
}
LogCapture::~LogCapture() {
  std::lock_guard lock(gMutex);
  gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}
std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(gMutex);
  return lines_;
}
int LogCapture::count(std::string_view needle) const {
  std::lock_guard lock(gMutex);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}
void LogCapture::clear() {
  std::lock_guard lock(gMutex);
  lines_.clear();
}
void LogCapture::push(std::string_view line) { lines_.emplace_back(line); }

}  // namespace vr
