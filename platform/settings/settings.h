#pragma once
// The game's settings: a key -> text store in four layers, highest first: command-line
// overrides, environment variables VELOCRUN_<KEY_IN_UPPER_SNAKE_CASE>, the user file, the
// defaults file. Files are JSON objects; any key is allowed. Bad input is logged and skipped.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr {

class Settings {
 public:
  // A settings file longer than this is refused unread: it is a short table of keys.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  // Returns the value of an environment variable, or none when it is not set.
  using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

  // Reads the process environment (std::getenv) at each lookup.
  Settings();

  // Replaces the defaults layer with the JSON object in `path`. Missing or malformed file:
  // one log line, false, and the layer stays as it was.
  bool loadDefaults(const std::string& path);
  // Replaces the user layer with the JSON object in `path`. A missing file is normal (true,
  // layer emptied); a malformed one logs one line, returns false and leaves the layer as it was.
  bool loadUser(const std::string& path);
  // Reads a settings file's text into `out` (replaced only on success); false, with one log
  // line naming `path`, when it is not a JSON object. Keys of other kinds are skipped, logged.
  static bool parseText(std::string_view text, const std::string& path, std::map<std::string, std::string>& out);
  // Applies one command-line pair "key=value" (value may be empty or contain '='). A text
  // without '=' or with an empty key logs one line and returns false.
  bool applyOverride(const std::string& pair);
  // Replaces the environment source (tests inject a table); consulted at every lookup.
  void setEnvironment(EnvLookup lookup);

  // The value of `key` from the highest layer that has it, else `fallback`.
  std::string get(const std::string& key, const std::string& fallback = {}) const;
  // True when any layer has `key`.
  bool has(const std::string& key) const;
  // The value as a whole decimal number; `fallback` (with one log line) when it is not one or
  // is out of range, `fallback` silently when the key is absent.
  int getInt(const std::string& key, int fallback) const;
  // true/false, 1/0, yes/no, on/off (any case); any other text gives `fallback` with one log
  // line; an absent key gives `fallback` silently.
  bool getBool(const std::string& key, bool fallback) const;

  // Keys the game reads that the defaults file does not list (they have a fallback in code).
  static const std::vector<std::string>& keysWithoutDefault();
  // Every key the game knows: the defaults layer's and keysWithoutDefault(), sorted.
  std::vector<std::string> knownKeys() const;
  // Command-line override keys that are not known, sorted: most likely typing errors. Empty
  // while no defaults file has loaded (the known keys cannot be told then).
  std::vector<std::string> unknownOverrides() const;

  // The environment variable name for `key`: "newsServerUrl" -> "VELOCRUN_NEWS_SERVER_URL".
  static std::string envName(const std::string& key);

 private:
  using Layer = std::map<std::string, std::string>;
  std::optional<std::string> lookup(const std::string& key) const;

  Layer overrides_;
  Layer user_;
  Layer defaults_;
  bool defaultsLoaded_ = false;
  EnvLookup env_;
};

}  // namespace vr
