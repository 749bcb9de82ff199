/*
 * Holds, for the whole process, which platform the game poses as, split into a kind and an editor
 * flag in two atomics. A name passes through parsePlatform into a PlatformChoice, select stores
 * both halves, and the queries read them back.
 */
#include "platform/base/platform_id.h"

#include <atomic>
#include <cctype>
#include <string>

#include "platform/base/log.h"

namespace vr {
namespace {
std::atomic<PlatformKind> gKind{PlatformKind::Desktop};
std::atomic<bool> gEditor{false};
}  // namespace

std::optional<PlatformChoice> parsePlatform(std::string_view name) {
  std::string lower;
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "desktop") return PlatformChoice{PlatformKind::Desktop, false};
  if (lower == "android") return PlatformChoice{PlatformKind::Android, false};
  if (lower == "ios") return PlatformChoice{PlatformKind::IOS, false};
  if (lower == "editor") return PlatformChoice{PlatformKind::Desktop, true};
  return std::nullopt;
}

PlatformKind Platform::kind() { return gKind.load(); }
bool Platform::isEditor() { return gEditor.load(); }
void Platform::setKind(PlatformKind kind) { gKind.store(kind); }
void Platform::setEditor(bool editor) { gEditor.store(editor); }

void Platform::select(const PlatformChoice& choice) {
  setKind(choice.kind);
  setEditor(choice.editor);
}

bool Platform::select(std::string_view name) {
  auto choice = parsePlatform(name);
  if (!choice) {
    logLine("WARNING: unknown platform \"" + std::string(name) +
            "\" (expected desktop, android, ios or editor); keeping " + Platform::name(kind()));
    return false;
  }
  // Nothing is stored before this point, so an unknown name leaves both the kind and the flag as
  // they were.
  select(*choice);
  return true;
}

bool Platform::isMobile() {
  // The flag wins over the kind: setKind(Android) followed by setEditor(true) still gives false.
  if (isEditor()) return false;
  PlatformKind k = kind();
  return k == PlatformKind::Android || k == PlatformKind::IOS;
}

const char* Platform::name(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Android: return "android";
    case PlatformKind::IOS: return "ios";
    case PlatformKind::Desktop: break;
  }
  return "desktop";
}

}  // namespace vr
