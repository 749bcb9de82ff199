/*
 * Runs one GET to its end on the calling thread with the shared transfer functions and boils the
 * outcome down to a status code or -1.
 */
#include "platform/web/http_probe.h"

#include <algorithm>

#include "platform/web/curl_transfer.h"

namespace vr {

int httpStatusBlocking(const std::string& url, std::chrono::milliseconds timeout) {
  try {
    detail::WebRequestState state;
    state.url = url;
    // onWrite() pauses only kept bodies, and nothing here would resume a paused transfer.
    state.keepBody = false;
    WebError refused = WebError::None;
    if (!detail::refuseUrl(url, refused).empty()) return -1;

    WebOptions options;
    options.totalTimeout = timeout;
    options.connectTimeout = std::min(options.connectTimeout, timeout);
    detail::ensureCurlGlobal();
    CURL* easy = curl_easy_init();
    if (!easy) return -1;
    char errbuf[CURL_ERROR_SIZE];
    std::string why;
    int result = -1;
    if (detail::configureTransfer(easy, state, options, errbuf, why)) {
      const CURLcode code = curl_easy_perform(easy);
      detail::finishTransfer(easy, code, errbuf, options, state);
      // A 404 or 500 still shows that a server answered, so it is returned as it is.
      if (state.error == WebError::None || state.error == WebError::HttpStatus) result = state.httpStatus;
    }
    curl_easy_cleanup(easy);
    return result;
  } catch (...) {
    return -1;
  }
}

}  // namespace vr
