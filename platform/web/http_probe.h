#pragma once
// A blocking GET that reports only the HTTP status, for connectivity checks.
#include <chrono>
#include <string>

namespace vr {

// Blocks the calling thread for up to `timeout` (connect included) and returns the final
// HTTP status after redirects, or -1 on any failure (bad or non-http(s) address, no
// connection, timeout, body over 8 MiB). The body is read and dropped. Never throws.
int httpStatusBlocking(const std::string& url, std::chrono::milliseconds timeout);

}  // namespace vr
