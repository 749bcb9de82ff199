#pragma once
// The fonts text is drawn with: DejaVu Sans first for Latin, WenQuanYi Micro Hei for Latin
// and CJK, found under the system font folders (Debian packages fonts-dejavu-core and
// fonts-wqy-microhei). Each code point is drawn with the first font of the chain that has it.
// Main thread only.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace vr {

class FontSet {
 public:
  // The set over the system font folders, shared by every label; discovers at first use.
  static FontSet& global();
  // A set that looks only below `roots` (searched recursively), in that order.
  explicit FontSet(std::vector<std::string> roots);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Font files of the fallback chain, first choice first; found (and logged) at first call.
  const std::vector<std::string>& files();
  bool empty() { return files().empty(); }
  // Index into files() of the first font with a glyph for `cp`; -1 when no font has one.
  int fontIndexFor(char32_t cp);
  // Whether files()[index] itself has a glyph for `cp` (false for a bad index).
  bool hasGlyph(int index, char32_t cp);
  // files()[index] opened at `pixelSize` pixels per em, cached; nullptr if it cannot be opened.
  // Pointers stay valid until a call for another size evicts them (past a few dozen sizes).
  TTF_Font* font(int index, int pixelSize);
  // Logs once per code point that no font of the chain can draw it.
  void reportMissing(char32_t cp);

 private:
  void discover();
  std::vector<std::string> roots_;
  std::vector<std::string> files_;
  bool discovered_ = false;
  bool ttfReady_ = false;
  std::map<std::pair<int, int>, TTF_Font*> open_;
  std::set<char32_t> reported_;
};

}  // namespace vr
