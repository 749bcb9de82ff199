#pragma once
// Internal to platform/web (includes libcurl): the setup and the outcome of one transfer,
// shared by the frame-polled client and the blocking probe.
#include <curl/curl.h>

#include <string>

#include "platform/web/web_options.h"
#include "platform/web/web_request_state.h"

namespace vr::detail {

// Initialises libcurl once per process; safe to call from any thread, any number of times.
void ensureCurlGlobal();

// Checks the address before any transfer: sets `error` and returns the reason when the
// scheme is missing or not http/https; returns "" when the address may be tried.
std::string refuseUrl(const std::string& url, WebError& error);

// Configures `easy` for a bounded GET of state.url that writes into `state`. `errbuf` must
// hold CURL_ERROR_SIZE bytes and, like `state`, outlive the transfer. False if libcurl
// refused an option (the reason is in `why`).
bool configureTransfer(CURL* easy, WebRequestState& state, const WebOptions& options, char* errbuf,
                       std::string& why);

// Records the outcome of a finished transfer in `state` (marks it done).
void finishTransfer(CURL* easy, CURLcode code, const char* errbuf, const WebOptions& options,
                    WebRequestState& state);

}  // namespace vr::detail
