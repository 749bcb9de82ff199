#include "app/command_line.h"

#include "app/autoplay.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace vr {
namespace {

// Frames beyond this are surely a typo (over 100 days at 60 fps).
constexpr int64_t kMaxFrames = int64_t(1) << 29;

// Takes the text only if from_chars uses it up to the end, so "12x", " 12", "+12" and an empty
// text all give no value, as does a number too large for 64 bits.
std::optional<int64_t> toInt(std::string_view s) {
  int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// from_chars also reads "inf" and "nan", which the isfinite test turns away; the result is an
// ordinary number or nothing.
std::optional<double> toDouble(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

}  // namespace

std::string usageText() {
  return "usage: velocrun [options]\n"
         "  --headless            no window: fixed time step, as fast as possible\n"
         "  --frames N            stop after N frames (default: run until quit)\n"
         "  --dt SECONDS          headless time step, above 0 and at most 1/3 (default 1/60)\n"
         "  --save-dir DIR        folder for saved files (default: the user's data folder)\n"
         "  --content DIR         content folder (default: found from the executable, below)\n"
         "  --log FILE            also append the whole log to FILE (each run also writes one\n"
         "                        to the save folder, the last 5 kept)\n"
         "  --platform NAME       desktop, android, ios or editor (default desktop)\n"
         "  --summary             print one JSON line of run figures on exit\n"
         "  --input SCRIPT.json   replay a scripted input file\n"
         "  --set KEY=VALUE       override a setting (server and page addresses, ad key)\n"
         "  --autoplay MODE       play through the input layer: best (tries to win, buys\n"
         "                        upgrades and cars), steer (races as best, never buys), hold\n"
         "                        (holds, never steers) or coast (never touches the screen);\n"
         "                        keys or pad play as steer does with the keyboard or a gamepad alone\n"
         "  --races N             stop after N finished races\n"
         "  --seed S              fix the random generator and the clocks: same options, same races\n"
         "  --record FILE         write the input of the run as a script that --input replays\n"
         "  --screenshot FILE --at-frame N   write a PNG of frame N (pairs may repeat)\n"
         "  --screenshot-scale K  capture at K times the resolution (1 to 8)\n"
         "  --verbose             show every log line on the terminal, not only warnings,\n"
         "                        errors and status\n"
         "  --version             print the version\n"
         "  -h, --help            show this text\n"
         "Without --frames the game runs until it quits, its window closes, the input script\n"
         "quits or the process gets SIGINT/SIGTERM. Screenshots need a window (not --headless).\n"
         "Files:\n"
         "  saves and run logs    $XDG_DATA_HOME/velocrun, else ~/.local/share/velocrun (or\n"
         "                        --save-dir): profiles.dat, sound.dat, settings.json,\n"
         "                        window.json, missions.dat, ghosts.dat and\n"
         "                        velocrun-<date>-<time>-<pid>.log of each run\n"
         "  content               content/ beside the executable (a build tree), else\n"
         "                        <prefix>/share/velocrun for <prefix>/bin/velocrun\n"
         "Exit codes: 0 done, 2 bad command line or unusable file, 3 broken installation.\n";
}

std::string versionText() { return std::string("velocrun ") + VR_VERSION + "\n"; }

// Stops at the first bad argument and returns with `error` set, the options read before it still
// filled in. `args` must not contain the program's name, since a plain word is refused. When an
// option with a single value is repeated, the last one counts.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine r;
  CommandLine& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Splits at the first equals sign only, so "--set=a=b" gives the name "--set" and the value
    // "a=b". Arguments without the two leading dashes are not split.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // Records the message in `r` and hands back a copy, so that a check can fail in a single
    // return statement.
    auto fail = [&](const std::string& msg) {
      r.error = msg;
      return r;
    };
    // Each name must be in one of these two lists as well as in the branches below; one that is
    // missing here is refused as unknown before its branch is reached.
    bool flag = name == "--headless" || name == "--summary" || name == "--verbose" || name == "--help" ||
                name == "-h" || name == "--version";
    bool valued = name == "--frames" || name == "--dt" || name == "--save-dir" ||
                  name == "--content" || name == "--log" || name == "--platform" ||
                  name == "--input" || name == "--set" || name == "--autoplay" ||
                  name == "--races" || name == "--seed" || name == "--record";
    if (!flag && !valued) {
      if (!arg.starts_with("-")) return fail("unexpected argument '" + std::string(arg) + "'");
      return fail("unknown option '" + std::string(name) + "'");
    }
    if (flag) {
      // A value on a flag is an error and not ignored, so "--headless=0" cannot switch headless on
      // by mistake.
      if (inlineValue) return fail("option '" + std::string(name) + "' takes no value");
      if (name == "--headless") o.headless = true;
      if (name == "--summary") o.summary = true;
      if (name == "--verbose") o.verbose = true;
      if (name == "--help" || name == "-h") o.help = true;
      if (name == "--version") o.version = true;
      continue;
    }
    std::string_view value;
    if (inlineValue) {
      // An inline value is taken as it is, which is the way to pass one that starts with two
      // dashes, as in "--log=--x".
      value = *inlineValue;
    } else if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
      // Moving `i` on keeps the value from being read as the next argument. A single dash is
      // allowed at its start, so "--frames -5" gets as far as the range check and its clearer
      // message.
      value = args[++i];
    } else {
      return fail("option '" + std::string(name) + "' needs a value");
    }
    // Catches both "--log=" and an empty following argument, so the branches below can rely on at
    // least one character.
    if (value.empty()) return fail("option '" + std::string(name) + "' needs a value");
    if (name == "--frames") {
      auto n = toInt(value);
      // 0 is accepted here, while --races below starts at 1.
      if (!n || *n < 0 || *n > kMaxFrames)
        return fail("--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) +
                    ", not '" + std::string(value) + "'");
      o.frames = *n;
    } else if (name == "--dt") {
      auto d = toDouble(value);
      // The small allowance lets a rounded third such as 0.3333333334 through, which is slightly
      // above 1/3.
      if (!d || *d <= 0 || *d > 1.0 / 3.0 + 1e-9)
        return fail("--dt needs seconds above 0 and at most 1/3, not '" + std::string(value) + "'");
      o.dt = *d;
    } else if (name == "--platform") {
      auto p = parsePlatform(value);
      if (!p)
        return fail("--platform must be desktop, android, ios or editor, not '" +
                    std::string(value) + "'");
      o.platform = *p;
    } else if (name == "--save-dir") {
      o.saveDir = value;
    } else if (name == "--content") {
      o.contentDir = value;
    } else if (name == "--log") {
      o.logFile = value;
    } else if (name == "--input") {
      o.inputScript = value;
    } else if (name == "--autoplay") {
      // Only checks the name, so that a wrong one is reported here; the mode itself is dropped and
      // the text is stored.
      if (clAutoplay::Mode m; !clAutoplay::modeFromName(value, m))
        return fail("--autoplay must be best, steer, hold, coast, keys or pad, not '" + std::string(value) + "'");
      o.autoplay = value;
    } else if (name == "--races") {
      auto n = toInt(value);
      if (!n || *n < 1 || *n > kMaxFrames)
        return fail("--races needs a whole number from 1, not '" + std::string(value) + "'");
      o.races = *n;
    } else if (name == "--seed") {
      auto n = toInt(value);
      // The number is read with 64 bits and compared before it is narrowed, so 4294967296 is
      // refused and does not wrap round to 0.
      if (!n || *n < 0 || *n > int64_t(UINT32_MAX))
        return fail("--seed needs a whole number from 0 to " + std::to_string(UINT32_MAX) + ", not '" +
                    std::string(value) + "'");
      o.seed = uint32_t(*n);
    } else if (name == "--record") {
      o.recordFile = value;
    } else if (name == "--set") {
      // The key must not be empty but the value may be: "a=" passes and "=a" does not.
      if (value.find('=') == std::string_view::npos || value.front() == '=')
        return fail("--set needs KEY=VALUE, not '" + std::string(value) + "'");
      // Adds to a list, so --set may be given several times and the order of the settings is kept.
      o.settings.emplace_back(value);
    }
  }
  return r;
}

}  // namespace vr
