#pragma once
// A connectivity check that runs across frames: a bounded GET whose answer is the HTTP status
// of the last check that finished. Asking never waits on the network; it starts a new check
// through the engine's web system when none is running, and answers with what is known.
// Main thread only.
#include <chrono>
#include <string>

#include "platform/web/web_request.h"

namespace vr {

class StatusProbe {
 public:
  // The address to check and the limit of each check (connection included). Cancels a
  // running check and forgets the last answer. An empty address turns the probe off.
  void configure(std::string url, std::chrono::milliseconds timeout);
  // Collects a finished check, then starts a new one unless one is running (or the probe is
  // off). Returns the final status (after redirects) of the last finished check, or -1 when
  // none has finished yet or the last one failed (no connection, timeout, bad address, body
  // over the size cap). The body is never kept.
  int ask();
  // A check is running: started by ask() and not yet finished.
  bool pending() const { return running_ && !request_.done(); }
  // The answer of the last finished check, as ask() returns it, without starting anything.
  int lastStatus() const { return lastStatus_; }
  const std::string& url() const { return url_; }

 private:
  void collect();
  std::string url_;
  std::chrono::milliseconds timeout_{10'000};
  WebRequest request_;
  bool running_ = false;
  int lastStatus_ = -1;
};

}  // namespace vr
