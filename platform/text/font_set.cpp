/*
 * Finds the font files on disk once, then opens them on demand and keeps the handles. The first
 * request for the file list runs the discovery; glyph queries and requests for a drawing size both
 * go through font(), which starts SDL_ttf at the first open and caches each result by file index
 * and pixel size. Indices refer to the discovered list, so its order decides which font draws a
 * character.
 */
#include "platform/text/font_set.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/base/log.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

struct WantedFont {
  const char* file;
  const char* knownDir;  // where the Debian package puts it, below a font root
  const char* package;
  const char* covers;
};

// Fallback order: the first font that has a glyph draws it.
constexpr WantedFont kChain[] = {
    {"DejaVuSans.ttf", "truetype/dejavu", "fonts-dejavu-core", "Latin"},
    {"wqy-microhei.ttc", "truetype/wqy", "fonts-wqy-microhei", "Latin and CJK"},
};

// Glyph coverage does not depend on size, so queries share one size and its cache entries.
constexpr int kQuerySize = 16;
constexpr size_t kMaxOpenFonts = 48;

bool isFile(const fs::path& p) {
  std::error_code ec;
  // The error_code overload reports a missing or unreadable path as false instead of throwing.
  return fs::is_regular_file(p, ec);
}

// Every regular file below `root` accepted by `match`, sorted so the pick is reproducible.
template <class Match>
std::vector<std::string> findBelow(const std::string& root, Match match) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  // A failed step ends the walk with what was found so far; an error from is_regular_file is
  // overwritten by the next increment and costs just that entry.
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && match(it->path())) out.push_back(it->path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string findFont(const std::vector<std::string>& roots, const WantedFont& w) {
  // The known path is tried under every root before any recursive search, which has to walk whole
  // trees.
  for (const auto& root : roots) {
    fs::path known = fs::path(root) / w.knownDir / w.file;
    if (isFile(known)) return known.string();
  }
  for (const auto& root : roots) {
    auto hits = findBelow(root, [&](const fs::path& p) { return p.filename() == w.file; });
    if (!hits.empty()) return hits.front();
  }
  return {};
}

bool isFontFile(const fs::path& p) {
  std::string ext = p.extension().string();
  // Lower-cased so that FONT.TTF counts as well.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
  return s.empty() ? "(no folders)" : s;
}

}  // namespace

FontSet& FontSet::global() {
  static FontSet set({"/usr/share/fonts", "/usr/local/share/fonts"});
  return set;
}

FontSet::FontSet(std::vector<std::string> roots) : roots_(std::move(roots)) {}

FontSet::~FontSet() {
  // Fonts must be closed while SDL_ttf is still running, so this precedes TTF_Quit. Entries of
  // failed opens are null.
  for (auto& [key, f] : open_)
    if (f) TTF_CloseFont(f);
  open_.clear();
  if (ttfReady_) TTF_Quit();
}

const std::vector<std::string>& FontSet::files() {
  if (!discovered_) discover();
  return files_;
}

void FontSet::discover() {
  // Set up front, so a search that finds nothing is not repeated on every call.
  discovered_ = true;
  std::string found;
  for (const auto& w : kChain) {
    std::string path = findFont(roots_, w);
    if (path.empty()) {
      logLine(std::string("WARNING: Fonts: ") + w.file + " (" + w.covers + ") not found under " +
              joined(roots_) + "; install the package " + w.package + " (tools/setup.sh installs it)");
      continue;
    }
    files_.push_back(path);
    found += (found.empty() ? "" : ", ") + std::string(w.file) + " at " + path;
  }
  if (files_.empty()) {
    // Any font beats none: Latin text stays readable.
    for (const auto& root : roots_) {
      auto any = findBelow(root, isFontFile);
      if (!any.empty()) {
        files_.push_back(any.front());
        found = "fallback " + any.front();
        break;
      }
    }
  }
  if (files_.empty()) {
    logLine("ERROR: Fonts: no font file found under " + joined(roots_) +
            "; text renders empty. Install fonts-dejavu-core and fonts-wqy-microhei (tools/setup.sh)");
    return;
  }
  logLine("Fonts: " + found);
}

TTF_Font* FontSet::font(int index, int pixelSize) {
  // files() runs the discovery if needed, so the bound is right and files_ can be indexed below.
  if (index < 0 || index >= int(files().size()) || pixelSize < 1) return nullptr;
  auto key = std::make_pair(index, pixelSize);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  if (!ttfReady_) {
    if (TTF_Init() != 0) {
      logLine(std::string("ERROR: Fonts: TTF_Init failed: ") + TTF_GetError());
      return nullptr;
    }
    ttfReady_ = true;
  }
  if (open_.size() >= kMaxOpenFonts) {
    // Many sizes in use (an animated size): drop the other sizes, keep the query fonts.
    for (auto it = open_.begin(); it != open_.end();) {
      // With 48 entries cached, a request for size 40 closes all but sizes 16 and 40, which frees
      // room since files_ holds at most two fonts.
      if (it->first.second != pixelSize && it->first.second != kQuerySize) {
        if (it->second) TTF_CloseFont(it->second);
        it = open_.erase(it);
      } else {
        ++it;
      }
    }
  }
  TTF_Font* f = TTF_OpenFontIndex(files_[index].c_str(), pixelSize, 0);
  if (!f) logLine("ERROR: Fonts: cannot open " + files_[index] + ": " + TTF_GetError());
  open_[key] = f;  // a failure is remembered too, so it is logged once per size
  return f;
}

bool FontSet::hasGlyph(int index, char32_t cp) {
  TTF_Font* f = font(index, kQuerySize);
  return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp));
}

int FontSet::fontIndexFor(char32_t cp) {
  int n = int(files().size());
  // A later font is tried, and opened at the query size, only when the earlier ones lack the
  // character.
  for (int i = 0; i < n; ++i)
    if (hasGlyph(i, cp)) return i;
  return -1;
}

void FontSet::reportMissing(char32_t cp) {
  if (!reported_.insert(cp).second) return;
  char buf[16];
  // Pads to four digits: 0x41 prints as U+0041, 0x1F600 as U+1F600.
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  logLine(std::string("WARNING: Fonts: no font of the chain has the character ") + buf);
}

}  // namespace vr
