/*
 * Latches the first fatal message, logs it and asks the engine to quit.
 */
#include "core/fatal_stop.h"

#include "platform/base/log.h"
#include "platform/loop/engine.h"

void clFatalStop::mStop(std::string_view aMessage) {
  if (sStopped) return;
  sStopped = true;
  sReason = std::string(aMessage);
  vr::logLine("ERROR: " + sReason + " - the game cannot go on and stops.");
  // Without a running engine, the stop is still recorded and logged.
  if (vr::Engine* e = vr::Engine::current()) e->requestQuit();
}

void clFatalStop::mClear() {
  sStopped = false;
  sReason.clear();
}
