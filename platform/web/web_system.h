#pragma once
// The web service of the frame loop: it owns the engine's WebClient and advances every
// running request at the start of each frame, so game code starts requests and reads their
// handles but never polls or waits on the network itself. Main thread only.
#include <string>

#include "platform/loop/engine_system.h"
#include "platform/web/web_client.h"

namespace vr {

class WebSystem final : public EngineSystem {
 public:
  WebSystem();
  // Ends every request still running as Cancelled (their handles stay valid).
  ~WebSystem() override;
  // The web system of the running engine, or nullptr (no engine, or one without it).
  static WebSystem* current();

  // Starts a GET that advances at each frame start from the next one on; see WebClient::get.
  WebRequest get(const std::string& url, const WebOptions& options = {});
  // Requests started and not yet finished.
  int running() const { return client_.running(); }

  // Before any behaviour of the frame runs: finished requests read as done this frame.
  void frameBegin() override;

 private:
  WebClient client_;
  WebSystem* previous_ = nullptr;
};

// Starts a GET through the running engine's web system. Without one the handle is already
// done and failed (WebError::Other, "no web system ..."), and nothing is sent.
WebRequest webGet(const std::string& url, const WebOptions& options = {});

}  // namespace vr
