#pragma once
// Which platform the game believes it runs on. The desktop build can pose as a phone platform
// or as the editor (--platform desktop|android|ios|editor) so their code paths run in tests.
#include <optional>
#include <string_view>

namespace vr {

enum class PlatformKind { Desktop, Android, IOS };

// A platform as chosen on the command line: the editor is the desktop with the editor flag.
struct PlatformChoice {
  PlatformKind kind = PlatformKind::Desktop;
  bool editor = false;
  bool operator==(const PlatformChoice&) const = default;
};

// "desktop", "android", "ios" or "editor" (any case); nullopt for anything else.
std::optional<PlatformChoice> parsePlatform(std::string_view name);

class Platform {
 public:
  // The current platform; Desktop until set.
  static PlatformKind kind();
  // True when running as the editor; false until set.
  static bool isEditor();
  static void setKind(PlatformKind kind);
  static void setEditor(bool editor);
  // Sets kind and editor flag together.
  static void select(const PlatformChoice& choice);
  // Parses and selects `name`; an unknown name is logged, changes nothing and returns false.
  static bool select(std::string_view name);
  // False in the editor; otherwise true exactly on Android and IOS.
  static bool isMobile();
  // "desktop", "android" or "ios".
  static const char* name(PlatformKind kind);
};

}  // namespace vr
