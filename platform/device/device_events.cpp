/*
 * Keeps posted callbacks in one list that each pump takes whole and runs in order.
 */
#include "platform/device/device_events.h"

#include <vector>

namespace vr {
namespace {

std::vector<std::function<void()>> gQueue;

}  // namespace

void DeviceEvents::post(std::function<void()> callback) {
  if (callback) gQueue.push_back(std::move(callback));
}

int DeviceEvents::pump() {
  if (gQueue.empty()) return 0;
  std::vector<std::function<void()>> batch;
  // Emptied first, so callbacks that post do not grow the vector being walked.
  batch.swap(gQueue);
  for (auto& cb : batch) cb();
  return int(batch.size());
}

size_t DeviceEvents::pending() { return gQueue.size(); }

void DeviceEvents::clear() { gQueue.clear(); }

}  // namespace vr
