/*
 * Writes a WindowState as a one-line JSON object and reads it back. Loading passes through an
 * existence check, a bounded read, a parse and a check of each field, and fills the caller's
 * struct only when all of them succeed, so a failed load leaves it unchanged.
 */
#include "platform/window/window_state.h"

#include <span>
#include <vector>

#include "platform/base/files.h"
#include "platform/templates/value.h"

namespace vr {
namespace {
// The file is three numbers; anything much larger is not ours.
constexpr size_t kMaxBytes = 4096;

// Accepts a missing value as null and refuses it like a wrong type or range; `out` is written only
// on success. The range is checked before the narrowing to int.
bool side(const Value* v, int& out) {
  if (!v || !v->isInteger() || v->asInt() < kWindowStateMinSide || v->asInt() > kWindowStateMaxSide) return false;
  out = int(v->asInt());
  return true;
}
}  // namespace

bool loadWindowState(const std::string& path, WindowState& out, std::string& error) {
  error.clear();
  if (!Files::exists(path)) return false;
  std::vector<uint8_t> bytes;
  // The limit is one byte above kMaxBytes, which leaves room for the size check below to notice an
  // oversized file.
  if (!Files::readAll(path, bytes, &error, kMaxBytes + 1)) return false;
  if (bytes.size() > kMaxBytes) return error = "larger than " + std::to_string(kMaxBytes) + " bytes", false;
  Value root;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!Value::parse(text, root, error)) return false;
  WindowState s;
  const Value* full = root.isObject() ? root.find("fullscreen") : nullptr;
  // A missing "fullscreen" counts as false, but one of another type rejects the whole file.
  if (!root.isObject() || !side(root.find("width"), s.width) || !side(root.find("height"), s.height) ||
      (full && !full->isBool()))
    return error = "needs \"width\" and \"height\" from " + std::to_string(kWindowStateMinSide) + " to " +
                   std::to_string(kWindowStateMaxSide) + " and a true/false \"fullscreen\"",
           false;
  s.fullscreen = full && full->asBool();
  out = s;
  return true;
}

bool saveWindowState(const std::string& path, const WindowState& s, std::string& error) {
  const std::string text = "{ \"width\": " + std::to_string(s.width) + ", \"height\": " + std::to_string(s.height) +
                           ", \"fullscreen\": " + (s.fullscreen ? "true" : "false") + " }\n";
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (Files::atomicWrite(path, bytes, &error)) return true;
  if (error.empty()) error = "cannot write '" + path + "'";
  return false;
}

}  // namespace vr
