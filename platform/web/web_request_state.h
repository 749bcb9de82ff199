#pragma once
// Internal to platform/web: the state that request handles and the client share.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/web_request.h"

namespace vr::detail {

struct WebRequestState {
  std::string url;
  std::size_t maxBodyBytes = 0;
  bool done = false;
  bool cancelRequested = false;
  bool overCap = false;   // set by the write callback when it refused more bytes
  bool keepBody = true;   // false: bytes are counted against the cap, then dropped
  std::size_t received = 0;
  // Bytes the write callback may still take in this poll; beyond it the transfer pauses until
  // the next one, so a fast server never makes one frame copy megabytes.
  std::size_t pollBudget = 0;
  bool paused = false;
  void* easy = nullptr;  // the transfer's libcurl handle (the write callback asks it the length)
  int httpStatus = 0;
  WebError error = WebError::None;
  std::string errorText;
  std::vector<std::uint8_t> body;

  // Marks the request ended with `e` and its reason (None and "" for success).
  void finish(WebError e, std::string text) {
    done = true;
    error = e;
    errorText = std::move(text);
  }
};

}  // namespace vr::detail
