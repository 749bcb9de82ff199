/*
 * Keeps at most one GET going and remembers the status of the last one that ended; ask() collects
 * it, starts the next and returns without waiting.
 */
#include "platform/web/status_probe.h"

#include <algorithm>
#include <utility>

#include "platform/web/web_system.h"

namespace vr {

void StatusProbe::configure(std::string url, std::chrono::milliseconds timeout) {
  if (running_) request_.cancel();
  request_ = WebRequest();
  running_ = false;
  lastStatus_ = -1;
  url_ = std::move(url);
  timeout_ = timeout;
}

void StatusProbe::collect() {
  if (!running_ || !request_.done()) return;
  running_ = false;
  const WebError e = request_.error();
  lastStatus_ = e == WebError::None || e == WebError::HttpStatus ? request_.httpStatus() : -1;
  request_ = WebRequest();  // the response is released at once
}

int StatusProbe::ask() {
  collect();
  // While a check runs the last answer stands: the first ask() usually gives -1, and the one that
  // collects a 200 starts another check and returns 200.
  if (!running_ && !url_.empty()) {
    WebOptions options;
    options.totalTimeout = timeout_;
    options.connectTimeout = std::min(options.connectTimeout, timeout_);
    options.keepBody = false;
    request_ = webGet(url_, options);
    running_ = true;
    collect();  // a refused address or a missing web system answers at once
  }
  return lastStatus_;
}

}  // namespace vr
