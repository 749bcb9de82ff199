/*
 * Tracks the current web system in one global pointer: construction takes the place and remembers
 * the holder before it, destruction hands it back. webGet() starts requests through the current
 * system, and frameBegin() advances them.
 */
#include "platform/web/web_system.h"

#include <memory>

#include "platform/web/web_request_state.h"

namespace vr {
namespace {
WebSystem* gCurrent = nullptr;
}  // namespace

WebSystem::WebSystem() : previous_(gCurrent) { gCurrent = this; }

WebSystem::~WebSystem() {
  // A system that has since been replaced must not displace the newer one.
  if (gCurrent == this) gCurrent = previous_;
}

WebSystem* WebSystem::current() { return gCurrent; }

WebRequest WebSystem::get(const std::string& url, const WebOptions& options) { return client_.get(url, options); }

void WebSystem::frameBegin() {
  // Nothing running: no call into libcurl at all, so an idle frame costs nothing.
  if (client_.running() > 0) client_.poll();
}

WebRequest webGet(const std::string& url, const WebOptions& options) {
  if (WebSystem* web = WebSystem::current()) return web->get(url, options);
  auto state = std::make_shared<detail::WebRequestState>();
  // Kept so that url() still answers on the failed handle.
  state->url = url;
  state->finish(WebError::Other, "no web system to run the request for " + url);
  return WebRequest(state);
}

}  // namespace vr
