/*
 * Runs several GETs side by side without blocking, by giving libcurl a turn each time poll() is
 * called. get() checks, configures and queues a transfer; poll() drops cancelled ones, renews the
 * receive budgets, lets libcurl move data and settles the transfers that ended. Each transfer
 * shares its WebRequestState with the request handed to the caller, so results and cancel requests
 * pass through that object. The paths that end a transfer call finish() on it, which is how the
 * caller learns of the outcome.
 */
#include "platform/web/web_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <vector>

#include "platform/base/log.h"
#include "platform/web/curl_transfer.h"

namespace vr {

namespace {
// What one transfer may receive per poll (a frame): 512 KiB is 30 MiB a second at 60 fps,
// and copying it stays well under a millisecond.
constexpr std::size_t kReceivePerPoll = std::size_t(1) << 19;

struct Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<detail::WebRequestState> state;
  WebOptions options;
  char errbuf[CURL_ERROR_SIZE] = {};
};
}  // namespace

struct WebClient::Impl {
  CURLM* multi = nullptr;
  // unique_ptr keeps each error buffer at a fixed address while libcurl writes to it.
  std::vector<std::unique_ptr<Transfer>> transfers;

  // Detaches and frees the transfer at `i`; its state must already be finished.
  void drop(size_t i) {
    // The handle must leave the multi set before it is cleaned up, and the Transfer goes last
    // because libcurl may write to its error buffer until then.
    Transfer& t = *transfers[i];
    t.state->easy = nullptr;
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(i));
  }

  ~Impl() {
    // get() queues nothing without a multi handle, so `multi` is valid whenever this loop has
    // work.
    for (auto& t : transfers) {
      t->state->easy = nullptr;
      curl_multi_remove_handle(multi, t->easy);
      curl_easy_cleanup(t->easy);
      t->state->finish(WebError::Cancelled, "cancelled: the web client closed before " + t->state->url + " ended");
    }
    transfers.clear();
    if (multi) curl_multi_cleanup(multi);
  }
};

WebClient::WebClient() : impl_(std::make_unique<Impl>()) {
  detail::ensureCurlGlobal();
  impl_->multi = curl_multi_init();
  if (!impl_->multi) logLine("ERROR: WebClient: libcurl could not create its transfer set; web requests will fail");
}

WebClient::~WebClient() = default;
// Moving leaves the source without an Impl, which is why get(), poll() and running() test impl_
// first.
WebClient::WebClient(WebClient&&) noexcept = default;
WebClient& WebClient::operator=(WebClient&&) noexcept = default;

WebRequest WebClient::get(const std::string& url, const WebOptions& options) {
  auto state = std::make_shared<detail::WebRequestState>();
  state->url = url;
  state->keepBody = options.keepBody;
  WebError refused = WebError::None;
  if (std::string why = detail::refuseUrl(url, refused); !why.empty()) {
    state->finish(refused, std::move(why));
    return WebRequest(state);
  }
  if (!impl_ || !impl_->multi) {
    state->finish(WebError::Other, "web client unavailable for " + url);
    return WebRequest(state);
  }
  auto t = std::make_unique<Transfer>();
  t->state = state;
  t->options = options;
  t->easy = curl_easy_init();
  state->pollBudget = kReceivePerPoll;
  if (!t->easy) {
    state->finish(WebError::Other, "could not create a transfer for " + url);
    return WebRequest(state);
  }
  std::string why;
  if (!detail::configureTransfer(t->easy, *state, options, t->errbuf, why)) {
    curl_easy_cleanup(t->easy);
    state->finish(WebError::Other, std::move(why));
    return WebRequest(state);
  }
  if (CURLMcode mc = curl_multi_add_handle(impl_->multi, t->easy); mc != CURLM_OK) {
    curl_easy_cleanup(t->easy);
    state->finish(WebError::Other, std::string("could not start the transfer: ") + curl_multi_strerror(mc) + " for " + url);
    return WebRequest(state);
  }
  // Set only once libcurl has accepted the handle; the failure paths above free it themselves and
  // so leave no stale pointer in the state.
  state->easy = t->easy;
  impl_->transfers.push_back(std::move(t));
  return WebRequest(state);
}

int WebClient::poll() {
  if (!impl_ || !impl_->multi) return 0;
  Impl& im = *impl_;
  // Cancelled first, so that no more bytes are read for them.
  for (size_t i = im.transfers.size(); i-- > 0;) {
    // A reference, because a copy would raise use_count() above 1 and hide a request that its
    // caller has let go. Walking backwards keeps the indexes still to visit valid when drop()
    // erases one.
    auto& st = im.transfers[i]->state;
    if (st->cancelRequested || st.use_count() == 1) {
      st->finish(WebError::Cancelled, "cancelled: " + st->url);
      im.drop(i);
    }
  }
  if (im.transfers.empty()) return 0;
  for (auto& t : im.transfers) {
    detail::WebRequestState& st = *t->state;
    st.pollBudget = kReceivePerPoll;
    if (st.paused) {
      // Cleared before the resume, since onWrite() may run inside it and pause again; clearing it
      // afterwards would lose that and leave the transfer stuck.
      st.paused = false;
      // Resuming may deliver the held bytes at once, within the new budget.
      curl_easy_pause(t->easy, CURLPAUSE_CONT);
    }
  }

  int stillRunning = 0;
  if (CURLMcode mc = curl_multi_perform(im.multi, &stillRunning); mc != CURLM_OK)
    logLine(std::string("WARNING: WebClient: transfer step failed: ") + curl_multi_strerror(mc));

  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(im.multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Copied out now, because the message is no longer valid once drop() removes the handle.
    CURL* easy = msg->easy_handle;
    const CURLcode code = msg->data.result;
    auto it = std::find_if(im.transfers.begin(), im.transfers.end(),
                           [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
    if (it == im.transfers.end()) continue;
    Transfer& t = **it;
    // Must come before drop(), as it reads the HTTP status from the handle that drop() frees.
    detail::finishTransfer(easy, code, t.errbuf, t.options, *t.state);
    im.drop(static_cast<size_t>(it - im.transfers.begin()));
  }
  return static_cast<int>(im.transfers.size());
}

int WebClient::running() const { return impl_ ? static_cast<int>(impl_->transfers.size()) : 0; }

}  // namespace vr
