#pragma once
// The callback queue of the device stand-ins (ad provider, consent, share service). A phone's
// services answer later, on the main thread; the stand-ins do the same: what they post runs
// at the next pump, at the start of a later frame, never inside the call that caused it.
// Main thread only.
#include <cstddef>
#include <functional>

#include "platform/loop/engine_system.h"

namespace vr {

class DeviceEvents {
 public:
  // Queues `callback` for the next pump.
  static void post(std::function<void()> callback);
  // Runs the callbacks queued before this call, oldest first; those they post wait for the
  // next pump. Returns how many ran.
  static int pump();
  static size_t pending();
  // Drops everything queued (tests, shutdown).
  static void clear();
};

// Pumps the device callbacks at the start of every frame, before any behaviour runs.
class DeviceEventSystem final : public EngineSystem {
 public:
  void frameBegin() override { DeviceEvents::pump(); }
};

}  // namespace vr
