#pragma once
// Limits of one web request: every transfer is bounded in time, size and redirects.
#include <chrono>
#include <cstddef>

namespace vr {

struct WebOptions {
  // Longest wait for the TCP (and TLS) connection to be set up.
  std::chrono::milliseconds connectTimeout{10'000};
  // Longest time for the whole transfer, connection included.
  std::chrono::milliseconds totalTimeout{30'000};
  // Largest body accepted; a longer body (announced or streamed) fails as too large.
  std::size_t maxBodyBytes = 8u * 1024u * 1024u;
  // Redirects followed (http and https targets only); one more fails the request.
  int maxRedirects = 5;
  // False: the body is counted against maxBodyBytes and dropped (status checks).
  bool keepBody = true;
};

}  // namespace vr
