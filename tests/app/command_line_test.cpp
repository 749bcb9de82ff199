// The command line parser: every option, its value forms and the errors.
#include "app/command_line.h"
#include "core/game_defs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace vr {
namespace {

// Taking the vector by value lets a test pass a braced list. The views do not own their text,
// which is fine here because the arguments are string literals.
ParsedCommandLine parse(std::vector<std::string_view> args) { return parseCommandLine(args); }

TEST(CommandLineTest, DefaultsRunWindowedUntilQuit) {
  ParsedCommandLine r = parse({});
  // Stops the test on a parse error, since the option values below would then say nothing about
  // the defaults.
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.options.headless);
  // The command line cannot ask for -1 itself, as negative counts are refused, so it stays
  // distinct from --frames=0, which is a valid count.
  EXPECT_EQ(r.options.frames, -1);
  EXPECT_DOUBLE_EQ(r.options.dt, 1.0 / 60.0);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(r.options.platform, (PlatformChoice{PlatformKind::Desktop, false}));
  EXPECT_FALSE(r.options.summary);
  EXPECT_TRUE(r.options.inputScript.empty());
  EXPECT_FALSE(r.options.verbose);
}

// Covers both value forms, "--name value" and "--name=value". A repeated --frames keeps the last
// value, 7 after 5 and 7, while repeated --set entries add up in order. A setting may hold further
// equals signs or an empty value, as in a=b=c and d=. A value that starts with dashes is accepted
// in the joined form, as in --log=--odd-name. The seed 4294967295 is the largest 32-bit unsigned
// number.
TEST(CommandLineTest, GoodArgumentsSetTheirOption) {
  struct Case {
    std::vector<std::string_view> args;
    std::function<bool(const CommandLine&)> check;
  } cases[] = {
      {{"--headless"}, [](const CommandLine& o) { return o.headless; }},
      {{"--frames", "30"}, [](const CommandLine& o) { return o.frames == 30; }},
      {{"--frames=0"}, [](const CommandLine& o) { return o.frames == 0; }},
      {{"--dt", "0.02"}, [](const CommandLine& o) { return o.dt == 0.02; }},
      {{"--dt=0.3333333333"}, [](const CommandLine& o) { return o.dt > 0.33; }},
      {{"--save-dir", "/tmp/s"}, [](const CommandLine& o) { return o.saveDir == "/tmp/s"; }},
      {{"--content=/c"}, [](const CommandLine& o) { return o.contentDir == "/c"; }},
      {{"--log", "run.log"}, [](const CommandLine& o) { return o.logFile == "run.log"; }},
      {{"--platform", "android"}, [](const CommandLine& o) { return o.platform.kind == PlatformKind::Android; }},
      {{"--platform=editor"}, [](const CommandLine& o) { return o.platform.editor; }},
      {{"--platform", "IOS"}, [](const CommandLine& o) { return o.platform.kind == PlatformKind::IOS; }},
      {{"--summary"}, [](const CommandLine& o) { return o.summary; }},
      {{"--input", "s.json"}, [](const CommandLine& o) { return o.inputScript == "s.json"; }},
      {{"--set", "newsServerUrl=http://127.0.0.1:1/"},
       [](const CommandLine& o) { return o.settings == std::vector<std::string>{"newsServerUrl=http://127.0.0.1:1/"}; }},
      {{"--set=a=b=c", "--set", "d="},
       [](const CommandLine& o) { return o.settings == std::vector<std::string>{"a=b=c", "d="}; }},
      {{"--help"}, [](const CommandLine& o) { return o.help; }},
      {{"-h"}, [](const CommandLine& o) { return o.help; }},
      {{"--frames", "5", "--frames", "7"}, [](const CommandLine& o) { return o.frames == 7; }},
      {{"--log=--odd-name"}, [](const CommandLine& o) { return o.logFile == "--odd-name"; }},
      {{"--headless", "--frames", "30", "--summary"},
       [](const CommandLine& o) { return o.headless && o.frames == 30 && o.summary; }},
      {{"--autoplay", "best"}, [](const CommandLine& o) { return o.autoplay == "best"; }},
      {{"--autoplay=coast"}, [](const CommandLine& o) { return o.autoplay == "coast"; }},
      {{"--autoplay", "pad"}, [](const CommandLine& o) { return o.autoplay == "pad"; }},
      {{"--autoplay", "steer"}, [](const CommandLine& o) { return o.autoplay == "steer"; }},
      {{"--autoplay=hold"}, [](const CommandLine& o) { return o.autoplay == "hold"; }},
      {{"--races", "3"}, [](const CommandLine& o) { return o.races == 3; }},
      {{"--seed", "0"}, [](const CommandLine& o) { return o.seed == 0u; }},
      {{"--seed=4294967295"}, [](const CommandLine& o) { return o.seed == 4294967295u; }},
      {{"--record", "r.json"}, [](const CommandLine& o) { return o.recordFile == "r.json"; }},
      {{"--verbose"}, [](const CommandLine& o) { return o.verbose; }},
      {{"--version"}, [](const CommandLine& o) { return o.version && !o.help; }},
  };
  for (const Case& c : cases) {
    // The joined arguments label the case, so a failure inside the loop shows which command line
    // caused it.
    std::string joined;
    for (auto a : c.args) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    ParsedCommandLine r = parse(c.args);
    // A refused command line ends the whole test here and prints the parser's message; a wrong
    // option value below fails its case and lets the loop go on.
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(c.check(r.options));
  }
}

// Several cases sit just past a limit that the accepted ones respect: seed 4294967296 is one too
// many for 32 bits, and a --dt of 0.5 is refused where 0.3333333333 passes. A number must fill its
// whole argument, so 12x fails, and one too large for 64 bits is an error rather than being cut
// down. In "--log --headless" the second word counts as an option, which leaves --log without a
// value.
TEST(CommandLineTest, BadArgumentsNameTheProblem) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {{"--fast"}, "unknown option '--fast'"},
      {{"--set", "noequals"}, "--set needs KEY=VALUE"},
      {{"--set", "=value"}, "--set needs KEY=VALUE"},
      {{"-x"}, "unknown option '-x'"},
      {{"level1"}, "unexpected argument 'level1'"},
      {{"--frames"}, "'--frames' needs a value"},
      {{"--frames="}, "'--frames' needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number"},
      {{"--frames", "-3"}, "--frames needs a whole number"},
      {{"--frames", "12x"}, "--frames needs a whole number"},
      {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
      {{"--dt", "0"}, "--dt needs seconds"},
      {{"--dt", "-0.1"}, "--dt needs seconds"},
      {{"--dt", "0.5"}, "--dt needs seconds"},
      {{"--dt", "nan"}, "--dt needs seconds"},
      {{"--dt", "inf"}, "--dt needs seconds"},
      {{"--platform", "windows"}, "--platform must be desktop, android, ios or editor"},
      {{"--headless=yes"}, "'--headless' takes no value"},
      {{"--content"}, "'--content' needs a value"},
      {{"--headless", "--input"}, "'--input' needs a value"},
      {{"--log", "--headless"}, "'--log' needs a value"},
      {{"--autoplay", "win"}, "--autoplay must be best, steer, hold, coast, keys or pad"},
      {{"--races", "0"}, "--races needs a whole number"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "4294967296"}, "--seed needs a whole number"},
      {{"--record"}, "'--record' needs a value"},
      {{"--verbose=1"}, "'--verbose' takes no value"},
      {{"--version=2"}, "'--version' takes no value"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (auto a : c.args) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    ParsedCommandLine r = parse(c.args);
    ASSERT_FALSE(r.ok());
    // Looks for the text anywhere in the message, so the parser may add detail, such as the
    // accepted range, without breaking the case.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(CommandLineTest, UsageListsEveryOption) {
  std::string usage = usageText();
  // This list is kept by hand. It catches an option that drops out of the help text, which the man
  // page test below cannot notice because it takes its options from that same text.
  for (const char* opt : {"--headless", "--frames", "--dt", "--save-dir", "--content", "--log",
                          "--platform", "--summary", "--input", "--autoplay", "--races", "--seed",
                          "--record", "--verbose", "--version", "--help"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

// The man page documents every option that --help lists (roff writes "--" as "\-\-").
TEST(CommandLineTest, ManPageDocumentsEveryOptionOfTheUsage) {
  std::ifstream in(std::string(VR_SOURCE_DIR) + "/packaging/velocrun.6");
  // Tests that the file opened; without this a missing page would read as empty text and every
  // option would be reported as undocumented.
  ASSERT_TRUE(in);
  // The parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Needs a name of its own: the regex iterators point into this string, so it has to outlive the
  // loop.
  const std::string usage = usageText();
  // Two dashes and a lower-case letter start a match, which then runs over letters and dashes, so
  // it ends at a space or an equals sign and passes over -h.
  const std::regex option("--[a-z][a-z-]*");
  int seen = 0;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it) {
    std::string roff;
    // Puts a backslash before each dash, inner ones too: --save-dir is looked up as \-\-save\-dir.
    for (char c : it->str()) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(roff), std::string::npos) << it->str() << " is not in the man page";
    ++seen;
  }
  // Guards against an empty pass: if the pattern stopped matching the help text, the loop would
  // check nothing. Repeated mentions of an option count each time.
  EXPECT_GT(seen, 10);
}

// Compares the whole text, final newline included, and takes the number from clGameDefs so that a
// new version needs no change here.
TEST(CommandLineTest, VersionIsTheGames) { EXPECT_EQ(versionText(), std::string("velocrun ") + clGameDefs::cVERSION + "\n"); }

}  // namespace
}  // namespace vr
