#pragma once
// Web GETs that run across frames on one thread. The frame loop calls poll() once per frame;
// poll() never waits on the network. http and https only; every request is bounded by its
// WebOptions. Use from the main thread only.
#include <memory>
#include <string>

#include "platform/web/web_options.h"
#include "platform/web/web_request.h"

namespace vr {

class WebClient {
 public:
  // Initialises libcurl on first use in the process.
  WebClient();
  // Ends every request still running as Cancelled; their handles stay valid.
  ~WebClient();
  WebClient(WebClient&&) noexcept;
  WebClient& operator=(WebClient&&) noexcept;
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Starts a GET of `url`; the transfer advances in poll(). An address that is not http(s)
  // gives a request that is already done and failed (nothing is sent).
  WebRequest get(const std::string& url, const WebOptions& options = {});
  // Advances every running transfer without blocking and finishes those that ended; drops
  // transfers that were cancelled or whose handles are all gone. Returns the count still running.
  int poll();
  // Requests started and not yet finished.
  int running() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vr
