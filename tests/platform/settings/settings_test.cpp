/*
 * Checks how Settings resolves a key through its layers: command line overrides first, then the
 * environment, the user file, the defaults file and last the caller's fallback. The fixture writes
 * JSON files into a temporary folder and supplies a fake environment, while LogCapture counts the
 * lines that a refused file, value or override leaves behind. Tests that read keys from files
 * replace the environment lookup before reading, because a fresh Settings consults the real
 * process environment. A load that fails must leave the values of earlier loads in place.
 */
#include "platform/settings/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>

#include "platform/base/log.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

// A temporary folder with settings files; removed at the end of the test.
class SettingsFiles : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) { return dir_.write(name, text); }
  // Environment from a table instead of the process.
  static Settings::EnvLookup envFrom(std::map<std::string, std::string> table) {
    // The table is captured by value, since the lookup outlives this call. An absent name gives
    // nullopt rather than an empty string, so the search can go on to the lower layers.
    return [table](const std::string& name) -> std::optional<std::string> {
      auto it = table.find(name);
      if (it == table.end()) return std::nullopt;
      return it->second;
    };
  }
  vrtest::TempDir dir_{"vr_settings_"};
};

TEST_F(SettingsFiles, HigherLayersWin) {
  const std::string defaults = write("defaults.json", R"({"k": "defaults"})");
  const std::string user = write("user.json", R"({"k": "user"})");
  struct Case {
    const char* name;
    bool inDefaults, inUser, inEnv, onCommandLine;
    const char* expected;
  };
  // Each row switches layers on separately, so gaps are covered too: with the user file absent,
  // the environment still beats the defaults.
  const Case cases[] = {
      {"nowhere", false, false, false, false, "fallback"},
      {"defaults only", true, false, false, false, "defaults"},
      {"user over defaults", true, true, false, false, "user"},
      {"environment over user", true, true, true, false, "env"},
      {"environment over defaults", true, false, true, false, "env"},
      {"command line over all", true, true, true, true, "cli"},
      {"command line alone", false, false, false, true, "cli"},
      {"command line over user", false, true, false, true, "cli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    // Set even when the row has no environment value: the empty table keeps a VELOCRUN_K of the
    // real process from deciding the result.
    s.setEnvironment(envFrom(c.inEnv ? std::map<std::string, std::string>{{"VELOCRUN_K", "env"}}
                                     : std::map<std::string, std::string>{}));
    if (c.inDefaults) {
      ASSERT_TRUE(s.loadDefaults(defaults));
    }
    if (c.inUser) {
      ASSERT_TRUE(s.loadUser(user));
    }
    if (c.onCommandLine) {
      ASSERT_TRUE(s.applyOverride("k=cli"));
    }
    EXPECT_EQ(s.get("k", "fallback"), c.expected);
  }
}

TEST(Settings, EnvironmentNamesAreUpperSnakeCase) {
  // A run of capitals stays one word until the capital that starts the next, so URLPath splits
  // into URL and PATH. A digit opens no new word, and a dot turns into an underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"newsServerUrl", "VELOCRUN_NEWS_SERVER_URL"},
      {"adAppKey", "VELOCRUN_AD_APP_KEY"},
      {"storePageIos", "VELOCRUN_STORE_PAGE_IOS"},
      {"URLPath", "VELOCRUN_URL_PATH"},
      {"level2Name", "VELOCRUN_LEVEL2_NAME"},
      {"already_snake", "VELOCRUN_ALREADY_SNAKE"},
      {"dotted.key", "VELOCRUN_DOTTED_KEY"},
  };
  for (const auto& [key, env] : cases) EXPECT_EQ(Settings::envName(key), env) << key;
}

TEST(Settings, ReadsTheRealProcessEnvironment) {
  ::setenv("VELOCRUN_PRIVACY_POLICY_URL", "http://127.0.0.1/p", 1);
  // No setEnvironment here, so the default lookup into the process is the one under test.
  Settings s;
  EXPECT_EQ(s.get("privacyPolicyUrl"), "http://127.0.0.1/p");
  ::unsetenv("VELOCRUN_PRIVACY_POLICY_URL");
  // The same object sees the variable disappear, so the environment is asked at each read and not
  // copied at construction.
  EXPECT_EQ(s.get("privacyPolicyUrl", "none"), "none");
}

TEST_F(SettingsFiles, BadFileLogsOneLineAndKeepsWhatWasLoaded) {
  const std::string defaults = write("defaults.json", R"({"k": "defaults", "n": 7})");
  const std::pair<const char*, const char*> badFiles[] = {
      {"truncated", R"({"k": "user", )"},
      {"not json", "k = user"},
      {"array", R"(["k", "user"])"},
      {"empty", ""},
  };
  for (const auto& [name, text] : badFiles) {
    SCOPED_TRACE(name);
    const std::string bad = write("bad.json", text);
    // Both loaders must refuse the file. With loadDefaults the bad file comes as a second defaults
    // file, and the first one's values have to survive it.
    for (bool asUser : {true, false}) {
      Settings s;
      s.setEnvironment(nullptr);
      ASSERT_TRUE(s.loadDefaults(defaults));
      // Capturing starts after the good load, so the single line counted below belongs to the bad
      // file.
      LogCapture log;
      EXPECT_FALSE(asUser ? s.loadUser(bad) : s.loadDefaults(bad));
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_NE(log.lines()[0].find(bad), std::string::npos) << "the line names the file";
      EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
      EXPECT_EQ(s.get("k"), "defaults");
      EXPECT_EQ(s.getInt("n", 0), 7);
    }
  }
}

// A settings file is a short table: one past the limit is refused unread, whatever it holds.
TEST_F(SettingsFiles, OversizedFileIsRefusedWithALineNamingIt) {
  const std::string defaults = write("defaults.json", R"({"k": "defaults"})");
  // The JSON text is 13 bytes long, so the padding brings the file to exactly kMaxFileBytes: the
  // limit itself is still accepted. Change the text and the 13 must change with it.
  const std::string fits = write("fits.json", R"({"k": "fits"})" + std::string(Settings::kMaxFileBytes - 13, ' '));
  // Here the file ends up 13 bytes past the limit. Trailing spaces are legal JSON, so size is the
  // only ground for refusal.
  const std::string over = write("over.json", R"({"k": "over"})" + std::string(Settings::kMaxFileBytes, ' '));
  Settings s;
  s.setEnvironment(nullptr);
  ASSERT_TRUE(s.loadDefaults(defaults));
  EXPECT_TRUE(s.loadUser(fits));
  EXPECT_EQ(s.get("k"), "fits");
  LogCapture log;
  EXPECT_FALSE(s.loadUser(over));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find(over), std::string::npos);
  EXPECT_NE(log.lines()[0].find("over " + std::to_string(Settings::kMaxFileBytes) + " bytes"), std::string::npos);
  // The user value loaded before the refusal stays; it does not drop back to the defaults.
  EXPECT_EQ(s.get("k"), "fits");
}

TEST_F(SettingsFiles, MissingUserFileIsQuietMissingDefaultsIsNot) {
  Settings s;
  LogCapture log;
  // An absent user file counts as success, unlike an absent defaults file below.
  EXPECT_TRUE(s.loadUser((dir_ / "absent.json").string()));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(s.loadDefaults((dir_ / "absent.json").string()));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SettingsFiles, TypedReadsFallBackOnBadValues) {
  // Numbers and flags may also come as strings, as "-3" and "on" do. The huge value is beyond a
  // 32-bit int.
  const std::string file = write("s.json", R"({"n": 42, "neg": "-3", "f": 1.5, "t": true, "word": "on",
                                             "junk": "12abc", "huge": "99999999999", "nested": {"a": 1}})");
  Settings s;
  s.setEnvironment(nullptr);
  LogCapture log;
  // One unusable entry does not fail the load; the remaining keys are still read.
  ASSERT_TRUE(s.loadDefaults(file));
  EXPECT_EQ(log.count("nested"), 1) << "a nested value is skipped with a line";
  EXPECT_FALSE(s.has("nested"));
  EXPECT_EQ(s.getInt("n", 0), 42);
  EXPECT_EQ(s.getInt("neg", 0), -3);
  EXPECT_EQ(s.getInt("absent", 5), 5);
  EXPECT_TRUE(s.getBool("t", false));
  EXPECT_TRUE(s.getBool("word", false));
  // Cleared so that the count of four below covers just the reads that follow: three getInt calls
  // and one getBool.
  log.clear();
  EXPECT_EQ(s.getInt("junk", 5), 5);
  EXPECT_EQ(s.getInt("huge", 5), 5);
  // A fraction is refused as a whole, not cut down to 1.
  EXPECT_EQ(s.getInt("f", 5), 5);
  // The fallback is true so that junk misread as false would show.
  EXPECT_TRUE(s.getBool("junk", true));
  EXPECT_EQ(log.lines().size(), 4u) << "each bad value is reported";
}

TEST(Settings, OverridesSplitAtTheFirstEquals) {
  Settings s;
  s.setEnvironment(nullptr);
  EXPECT_TRUE(s.applyOverride("newsServerUrl=http://127.0.0.1:8080/?a=b"));
  EXPECT_EQ(s.get("newsServerUrl"), "http://127.0.0.1:8080/?a=b");
  EXPECT_TRUE(s.applyOverride("empty="));
  EXPECT_TRUE(s.has("empty"));
  // An empty value is still a set value, so it wins over the fallback "x".
  EXPECT_EQ(s.get("empty", "x"), "");
  LogCapture log;
  // An override needs both an equals sign and a key before it; each refusal logs a line.
  EXPECT_FALSE(s.applyOverride("novalue"));
  EXPECT_FALSE(s.applyOverride("=value"));
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SettingsFiles, UnknownOverridesAreKeysNeitherTheDefaultsNorTheCodeKnow) {
  Settings s;
  s.setEnvironment(nullptr);
  // Given out of alphabetical order on purpose, as the lists below are expected sorted. The first
  // differs from a real key only in case.
  for (const char* pair : {"newsServerURL=typo", "adAppKey=k", "deviceToolsClass=c", "zz=1", "aa="})
    s.applyOverride(pair);
  EXPECT_TRUE(s.unknownOverrides().empty()) << "without a defaults file nothing can be judged";
  ASSERT_TRUE(s.loadDefaults(write("defaults.json", R"({"newsServerUrl": "u", "adAppKey": "0"})")));
  EXPECT_EQ(s.unknownOverrides(), (std::vector<std::string>{"aa", "newsServerURL", "zz"}));
  // deviceToolsClass is not in the defaults file written above, so it is known from the code.
  // Overrides do not make their own keys known.
  EXPECT_EQ(s.knownKeys(), (std::vector<std::string>{"adAppKey", "deviceToolsClass", "newsServerUrl"}));
}

// The shipped defaults hold every address and key the game reads, as placeholders we own.
TEST(Settings, ShippedDefaultsAreComplete) {
  Settings s;
  s.setEnvironment(nullptr);
  LogCapture log;
  ASSERT_TRUE(s.loadDefaults(std::string(VR_CONTENT_DIR) + "/Project/Settings.json"));
  EXPECT_TRUE(log.lines().empty());
  for (const char* key : {"privacyPolicyUrl", "storePageAndroid", "storePageIos", "socialPageUrl",
                          "connectivityProbeUrl"}) {
    SCOPED_TRACE(key);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(s.get(key).rfind("https://velocrun.example", 0), 0u) << s.get(key);
  }
  const std::string adKey = s.get("adAppKey");
  EXPECT_EQ(adKey.size(), 48u);
  // The cast matters because isxdigit is undefined for negative values, which a plain char may
  // hold.
  for (char c : adKey) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << adKey;
}

}  // namespace
}  // namespace vr
