/*
 * Turns settings files, command-line pairs and environment variables into text values and answers
 * typed queries from them. Both file loaders go through readLayer and parseText, which build a
 * complete new map before replacing a layer, so a failed load leaves the old one in place. Every
 * getter goes through lookup, which stops at the first layer holding the key. Text is converted to
 * a number or a boolean only when asked for, so a badly typed value is logged at each query and
 * not at load.
 */
#include "platform/settings/settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/log.h"

namespace vr {

namespace {

// Each CR or LF becomes one space, so outside text cannot split a log entry; the length stays the
// same.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Malformed also covers a file that exists but is unreadable or too large. The loaders depend on
// the difference: loadUser empties its layer for Missing but keeps it for Malformed.
enum class ReadResult { Ok, Missing, Malformed };

// Parses the whole file before touching `out`, so a bad file changes nothing.
ReadResult readLayer(const std::string& path, std::map<std::string, std::string>& out) {
  std::vector<uint8_t> bytes;
  std::string error;
  // The limit is one byte above the maximum so the size check below can tell 1048577 bytes,
  // refused, from exactly 1048576, accepted.
  if (!Files::readAll(path, bytes, &error, Settings::kMaxFileBytes + 1)) {
    if (!Files::taken(path)) return ReadResult::Missing;
    logLine("WARNING: Settings: ignoring settings file " + path + ": " + error);
    return ReadResult::Malformed;
  }
  if (bytes.size() > Settings::kMaxFileBytes) {
    logLine("WARNING: Settings: ignoring settings file " + path + ": it is over " +
            std::to_string(Settings::kMaxFileBytes) + " bytes");
    return ReadResult::Malformed;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return Settings::parseText(text, path, out) ? ReadResult::Ok : ReadResult::Malformed;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool Settings::parseText(std::string_view text, const std::string& path, std::map<std::string, std::string>& out) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    logLine(oneLine("WARNING: Settings: ignoring malformed settings file " + path + ": " + e.what()));
    return false;
  }
  if (!doc.is_object()) {
    logLine("WARNING: Settings: ignoring settings file " + path + ": it must hold a JSON object of key/value pairs");
    return false;
  }
  std::map<std::string, std::string> layer;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const nlohmann::json& v = it.value();
    // Strings are taken without their JSON quotes, which dump() would keep. Numbers keep their
    // JSON form: 5 becomes "5", but 1.0 becomes "1.0", which getInt later rejects.
    if (v.is_string())
      layer[it.key()] = v.get<std::string>();
    else if (v.is_boolean() || v.is_number())
      layer[it.key()] = v.dump();
    else
      logLine("WARNING: Settings: " + path + ": ignoring \"" + it.key() +
              "\": a setting must be a text, a number or true/false");
  }
  out = std::move(layer);
  return true;
}

Settings::Settings()
    : env_([](const std::string& name) -> std::optional<std::string> {
        // A variable that is set but empty yields an empty string, not nullopt, so it still hides
        // the user and defaults layers.
        if (const char* v = std::getenv(name.c_str())) return std::string(v);
        return std::nullopt;
      }) {}

bool Settings::loadDefaults(const std::string& path) {
  switch (readLayer(path, defaults_)) {
    case ReadResult::Ok:
      // Stays true if a later load fails, because the earlier defaults are then still in the
      // layer.
      defaultsLoaded_ = true;
      return true;
    case ReadResult::Missing:
      logLine("WARNING: Settings: cannot read the defaults file " + path + "; using built-in fallbacks");
      return false;
    case ReadResult::Malformed:
      return false;
  }
  return false;
}

bool Settings::loadUser(const std::string& path) {
  switch (readLayer(path, user_)) {
    case ReadResult::Ok:
      return true;
    case ReadResult::Missing:
      // Without this, a reload after the file was deleted would keep serving its old values.
      user_.clear();
      return true;
    case ReadResult::Malformed:
      return false;
  }
  return false;
}

bool Settings::applyOverride(const std::string& pair) {
  const size_t eq = pair.find('=');
  std::string key = eq == std::string::npos ? std::string() : pair.substr(0, eq);
  while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
  while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front()))) key.erase(0, 1);
  if (key.empty()) {
    logLine("WARNING: Settings: ignoring override \"" + oneLine(pair) + "\": expected key=value");
    return false;
  }
  // A non-empty key proves that '=' was found, so eq + 1 is valid. Only the key is trimmed: "a =
  // b" stores " b" under "a". A repeated key takes the last value.
  overrides_[key] = pair.substr(eq + 1);
  return true;
}

const std::vector<std::string>& Settings::keysWithoutDefault() {
  // The device-tools plug-in's class path: the services fall back to their own when unset.
  static const std::vector<std::string> keys = {"deviceToolsClass"};
  return keys;
}

std::vector<std::string> Settings::knownKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : defaults_) keys.push_back(key);
  for (const std::string& key : keysWithoutDefault())
    if (!defaults_.count(key)) keys.push_back(key);
  // The extra keys were appended after the map's ordered ones, so the list needs sorting again.
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::vector<std::string> Settings::unknownOverrides() const {
  std::vector<std::string> unknown;
  // With no defaults, nearly every override would be reported as unknown.
  if (!defaultsLoaded_) return unknown;
  const std::vector<std::string>& extra = keysWithoutDefault();
  for (const auto& [key, value] : overrides_)
    if (!defaults_.count(key) && std::find(extra.begin(), extra.end(), key) == extra.end()) unknown.push_back(key);
  return unknown;
}

void Settings::setEnvironment(EnvLookup lookup) { env_ = std::move(lookup); }

// In "URLPath" the P follows an upper-case L and precedes a lower-case a, so it starts a new word.
// Characters that are not alphanumeric become '_', so "newsUrl" and "news.url" share one variable.
std::string Settings::envName(const std::string& key) {
  std::string out = "VELOCRUN_";
  for (size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (std::isupper(c) && i > 0) {
      const unsigned char prev = static_cast<unsigned char>(key[i - 1]);
      const bool nextLower = i + 1 < key.size() && std::islower(static_cast<unsigned char>(key[i + 1]));
      // "newsUrl" -> NEWS_URL, "URLPath" -> URL_PATH, "level2Name" -> LEVEL2_NAME.
      if (std::islower(prev) || std::isdigit(prev) || (std::isupper(prev) && nextLower)) out += '_';
    }
    out += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
  }
  return out;
}

// Presence decides, not content: an override "name=" returns empty text and hides the lower
// layers.
std::optional<std::string> Settings::lookup(const std::string& key) const {
  if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  // An empty EnvLookup switches this layer off; calling it would throw.
  if (env_)
    if (auto v = env_(envName(key))) return v;
  if (auto it = user_.find(key); it != user_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return std::nullopt;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const {
  auto v = lookup(key);
  return v ? *v : fallback;
}

bool Settings::has(const std::string& key) const { return lookup(key).has_value(); }

int Settings::getInt(const std::string& key, int fallback) const {
  auto v = lookup(key);
  if (!v) return fallback;
  int out = 0;
  const char* first = v->data();
  const char* last = v->data() + v->size();
  // std::from_chars does not accept a leading plus, so "+5" is read from the 5.
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, out);
  // The ptr test rejects trailing text such as "12px"; ec reports overflow and text that does not
  // begin with a number, including a leading space.
  if (ec != std::errc() || ptr != last || first == last) {
    logLine("WARNING: Settings: \"" + key + "\" = \"" + oneLine(*v) + "\" is not a whole number; using " +
            std::to_string(fallback));
    return fallback;
  }
  return out;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
  auto v = lookup(key);
  if (!v) return fallback;
  // Spaces are not trimmed, so " true" gives the fallback, as does a key present with empty text;
  // both are logged.
  const std::string s = lower(*v);
  if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
  if (s == "false" || s == "0" || s == "no" || s == "off") return false;
  logLine("WARNING: Settings: \"" + key + "\" = \"" + oneLine(*v) + "\" is not true or false; using " +
          (fallback ? "true" : "false"));
  return fallback;
}

}  // namespace vr
