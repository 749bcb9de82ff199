/*
 * Each handle forwards its reads to one shared state, so copies of a handle see the same progress
 * and result. The constructors swap a null state for one already ended as BadUrl, which lets the
 * accessors dereference without a check.
 */
#include "platform/web/web_request.h"

#include "platform/web/web_request_state.h"

namespace vr {

namespace {
std::shared_ptr<detail::WebRequestState> emptyState() {
  auto s = std::make_shared<detail::WebRequestState>();
  s->finish(WebError::BadUrl, "no request");
  return s;
}
}  // namespace

WebRequest::WebRequest() : state_(emptyState()) {}
WebRequest::WebRequest(std::shared_ptr<detail::WebRequestState> state)
    : state_(state ? std::move(state) : emptyState()) {}

bool WebRequest::done() const { return state_->done; }
bool WebRequest::succeeded() const { return state_->done && state_->error == WebError::None; }
int WebRequest::httpStatus() const { return state_->httpStatus; }
WebError WebRequest::error() const { return state_->error; }
const std::string& WebRequest::errorText() const { return state_->errorText; }
const std::vector<std::uint8_t>& WebRequest::body() const { return state_->body; }
// The view borrows the shared body: it is good only until that vector changes or the state is
// freed.
std::string_view WebRequest::bodyText() const {
  return {reinterpret_cast<const char*>(state_->body.data()), state_->body.size()};
}
const std::string& WebRequest::url() const { return state_->url; }
void WebRequest::cancel() {
  // Only leaves a flag for the client; a request that has ended keeps its result.
  if (!state_->done) state_->cancelRequested = true;
}

}  // namespace vr
