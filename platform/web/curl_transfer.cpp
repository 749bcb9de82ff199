/*
 * Covers the life of one HTTP transfer on a curl handle: screening the address, setting the
 * options, receiving the body and turning curl's result into a WebError with a readable message.
 * WebRequestState links the steps: configureTransfer() puts the size cap in it and registers it
 * with the write callback, which counts bytes and raises flags there, and finishTransfer() reads
 * them once curl is done. The address check comes first, because later error handling relies on
 * the scheme having been http or https.
 */
#include "platform/web/curl_transfer.h"

#include <algorithm>
#include <mutex>

#include "platform/base/log.h"

namespace vr::detail {

namespace {

constexpr const char* kAllowedProtocols = "http,https";

// Receives one piece of the body. Returning len accepts it; a smaller count makes curl end the
// transfer with CURLE_WRITE_ERROR.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<WebRequestState*>(user);
  const size_t len = size * count;
  // Checked here, not only by CURLOPT_MAXFILESIZE_LARGE, which misses chunked bodies.
  if (len > s->maxBodyBytes - s->received) {
    // With a cap of 1000 and 900 bytes received, a piece of 100 still fits and one of 101 is
    // refused. The test subtracts rather than adds so that a huge len cannot overflow the sum. The
    // flag lets finishTransfer() tell this stop from other write errors.
    s->overCap = true;
    return 0;
  }
  // Must stay ahead of the insert and the counters, since curl hands over the same bytes again
  // after a pause and they would be counted twice. The first piece passes whatever the budget, and
  // a transfer that does not keep its body is not paused.
  if (s->keepBody && s->received > 0 && len > s->pollBudget) {
    s->paused = true;
    return CURL_WRITEFUNC_PAUSE;  // delivered again once the client resumes it
  }
  try {
    if (s->keepBody) {
      // One allocation for a body of announced length instead of a doubling that copies it all.
      if (s->body.empty() && s->easy) {
        // Stays negative when the server announced no length, and the range tests then skip the
        // reservation.
        curl_off_t announced = -1;
        if (curl_easy_getinfo(static_cast<CURL*>(s->easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0 && static_cast<std::size_t>(announced) <= s->maxBodyBytes)
          s->body.reserve(static_cast<std::size_t>(announced));
      }
      s->body.insert(s->body.end(), data, data + len);
    }
  } catch (...) {  // never let an exception cross libcurl's C frames
    return 0;
  }
  s->received += len;
  // The first piece may exceed the budget, so the subtraction is limited to what is left: budget
  // 4000 and len 16000 leaves 0 instead of wrapping around.
  s->pollBudget -= std::min(s->pollBudget, len);
  return len;
}

std::string describe(const std::string& what, const std::string& url, const char* errbuf) {
  std::string text = what + " for " + url;
  if (errbuf && errbuf[0]) {
    // Trailing line ends are cut so that the closing bracket stays on the same line as the detail.
    std::string detail(errbuf);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    text += " (" + detail + ")";
  }
  return text;
}

// Groups the certificate and handshake codes under one answer; a code not listed here ends up as
// WebError::Other in finishTransfer().
bool isTlsFailure(CURLcode code) {
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Threads that arrive during the first call wait until it has finished. A failed initialisation is
// logged once and not tried again, because call_once counts it as done.
void ensureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      logLine("ERROR: WebClient: libcurl failed to initialise; web requests will fail");
  });
}

// An empty result means the address is accepted, and `error` is then left untouched.
std::string refuseUrl(const std::string& url, WebError& error) {
  if (url.empty()) {
    error = WebError::BadUrl;
    return "empty web address";
  }
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be negative
  // and be taken for control characters.
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
    error = WebError::BadUrl;
    return "web address contains spaces or control characters: " + url;
  }
  const size_t sep = url.find("://");
  if (sep == std::string::npos || sep == 0) {
    error = WebError::BadUrl;
    return "not a web address (it must start with http:// or https://): " + url;
  }
  std::string scheme = url.substr(0, sep);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  if (scheme != "http" && scheme != "https") {
    error = WebError::RefusedScheme;
    return "refused scheme \"" + scheme + "\" (only http and https are allowed): " + url;
  }
  return {};
}

// Curl keeps the pointers to errbuf and state, so both must outlive the transfer, and errbuf needs
// room for CURL_ERROR_SIZE bytes.
bool configureTransfer(CURL* easy, WebRequestState& state, const WebOptions& options, char* errbuf,
                       std::string& why) {
  errbuf[0] = '\0';
  state.maxBodyBytes = options.maxBodyBytes;
  // libcurl reads 0 as "no limit"; a limit must always hold.
  const long connectMs = static_cast<long>(std::max<long long>(1, options.connectTimeout.count()));
  const long totalMs = static_cast<long>(std::max<long long>(1, options.totalTimeout.count()));
  // Curl takes -1 as unlimited, so a negative setting becomes 0, which fails on the first
  // redirect.
  const long redirects = std::max(0, options.maxRedirects);

  CURLcode rc = CURLE_OK;
  // After the first failure the remaining options are skipped, so rc still names the one that went
  // wrong. Values must be passed with the exact type curl expects, hence 1L and not 1, because
  // curl_easy_setopt is variadic and converts nothing.
  auto set = [&](CURLoption opt, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, opt, value);
  };
  set(CURLOPT_ERRORBUFFER, errbuf);
  set(CURLOPT_URL, state.url.c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, redirects);
  set(CURLOPT_CONNECTTIMEOUT_MS, connectMs);
  set(CURLOPT_TIMEOUT_MS, totalMs);
  // A cap of 0 is not passed on, since curl would read it as unlimited; onWrite() still stops such
  // a transfer at its first body byte.
  if (options.maxBodyBytes > 0)
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  set(CURLOPT_WRITEFUNCTION, &onWrite);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&state));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_USERAGENT, "Velocrun/1.0");
  if (rc != CURLE_OK) {
    why = describe(std::string("could not set up the request: ") + curl_easy_strerror(rc), state.url, errbuf);
    return false;
  }
  return true;
}

// Every path calls state.finish() exactly once, with the first matching cause.
void finishTransfer(CURL* easy, CURLcode code, const char* errbuf, const WebOptions& options,
                    WebRequestState& state) {
  long status = 0;
  if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) state.httpStatus = static_cast<int>(status);
  const std::string& url = state.url;

  if (code == CURLE_OK) {
    // Curl reports success for a 404 too, as it was not told to fail on error statuses, so the
    // status decides here.
    if (state.httpStatus >= 400)
      state.finish(WebError::HttpStatus, "server answered HTTP status " + std::to_string(state.httpStatus) + " for " + url);
    else
      state.finish(WebError::None, {});
    return;
  }
  // The cap can be hit in two ways: curl sees it from the announced length, or onWrite() by
  // counting. A write error without the flag, such as a failed allocation, falls through to Other.
  if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && state.overCap)) {
    state.finish(WebError::TooLarge,
                 "response too large (over " + std::to_string(options.maxBodyBytes) + " bytes) for " + url);
    return;
  }
  switch (code) {
    // Curl uses the same code for both time limits, so the message names both.
    case CURLE_OPERATION_TIMEDOUT:
      state.finish(WebError::Timeout,
                   describe("timed out (limits: connect " + std::to_string(options.connectTimeout.count()) +
                                " ms, total " + std::to_string(options.totalTimeout.count()) + " ms)",
                            url, errbuf));
      return;
    case CURLE_COULDNT_CONNECT:
      state.finish(WebError::ConnectFailed, describe("could not connect (refused or unreachable)", url, errbuf));
      return;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      state.finish(WebError::ConnectFailed, describe("could not resolve the host", url, errbuf));
      return;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // The address was checked up front, so only a redirect can bring another scheme; without
      // one the server's answer itself is not HTTP (a garbage status line).
      if (state.httpStatus < 300 || state.httpStatus > 399) {
        state.finish(WebError::BadResponse, describe("the server's answer is not valid HTTP", url, errbuf));
        return;
      }
      // For example, a 302 that points to an ftp address ends here, while a status of 0 was
      // handled above.
      state.finish(WebError::RefusedScheme,
                   describe("refused scheme (only http and https are allowed, redirects included)", url, errbuf));
      return;
    case CURLE_TOO_MANY_REDIRECTS:
      state.finish(WebError::TooManyRedirects,
                   describe("too many redirects (limit " + std::to_string(options.maxRedirects) + ")", url, errbuf));
      return;
    case CURLE_URL_MALFORMAT:
      state.finish(WebError::BadUrl, describe("malformed web address", url, errbuf));
      return;
    case CURLE_OUT_OF_MEMORY:
      // What runs out here is curl's header buffer, not the game's memory.
      state.finish(WebError::BadResponse,
                   describe("the server's response headers are too large to read", url, errbuf));
      return;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
      state.finish(WebError::Incomplete,
                   describe("connection closed before the whole response arrived", url, errbuf));
      return;
    default:
      break;
  }
  if (isTlsFailure(code)) {
    state.finish(WebError::TlsFailed, describe("secure connection failed (certificate or TLS handshake)", url, errbuf));
    return;
  }
  state.finish(WebError::Other, describe(std::string("request failed: ") + curl_easy_strerror(code), url, errbuf));
}

}  // namespace vr::detail
