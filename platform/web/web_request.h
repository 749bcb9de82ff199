#pragma once
// A handle to one web GET that runs across frames. Copies share the same request; the
// request lives as long as any handle or its client needs it, so a handle never dangles.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vr {

namespace detail {
struct WebRequestState;
}

// Why a request failed; None while running and after success.
enum class WebError {
  None,
  BadUrl,            // not a well-formed http(s) address
  RefusedScheme,     // a scheme other than http or https, up front or in a redirect
  ConnectFailed,     // host unknown, or the connection was refused
  Timeout,           // connect or total timeout ran out
  HttpStatus,        // the server answered with a status of 400 or more
  TooLarge,          // the body exceeded the size cap
  TooManyRedirects,  // more redirects than allowed
  TlsFailed,         // the certificate or the TLS handshake failed
  Incomplete,        // the connection closed before the whole response arrived
  BadResponse,       // the answer is not HTTP: a garbage status line, headers past curl's limit
  Cancelled,         // cancelled, or the client closed before the request ended
  Other,             // any other transfer failure
};

class WebRequest {
 public:
  // An empty handle: reads as done and failed with BadUrl ("no request").
  WebRequest();
  explicit WebRequest(std::shared_ptr<detail::WebRequestState> state);

  // True once the request has ended, with success or failure; never goes back to false.
  bool done() const;
  // True when done without error (status below 400, body within the cap).
  bool succeeded() const;
  // Last HTTP status received (after redirects); 0 before any response or without one.
  int httpStatus() const;
  // Why it failed; None while running or on success.
  WebError error() const;
  // A clear one-line reason for the failure; empty while running or on success.
  const std::string& errorText() const;
  // Bytes received so far; complete once succeeded().
  const std::vector<std::uint8_t>& body() const;
  // The body as text (no decoding; same bytes as body()).
  std::string_view bodyText() const;
  // The address that was asked for.
  const std::string& url() const;
  // Asks the client to stop the transfer; it ends as Cancelled at the client's next poll().
  void cancel();

 private:
  std::shared_ptr<detail::WebRequestState> state_;
};

}  // namespace vr
