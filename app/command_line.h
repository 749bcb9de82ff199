#pragma once
// The executable's options:
//   velocrun [--headless] [--frames N] [--dt SECONDS] [--save-dir DIR] [--content DIR]
//            [--log FILE] [--platform desktop|android|ios|editor] [--summary]
//            [--input SCRIPT.json] [--set KEY=VALUE]... [--autoplay best|steer|hold|coast|keys|pad] [--races N]
//            [--seed S] [--record FILE] [--verbose] [--version] [--help]
// Values may follow as the next argument or after '=' ("--frames=30").
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/platform_id.h"

namespace vr {

struct CommandLine {
  bool headless = false;
  int64_t frames = -1;  // -1: run until quit is requested (window closed, script, signal)
  double dt = 1.0 / 60.0;  // headless time step
  std::string saveDir;     // empty: the default save folder
  std::string contentDir;  // empty: the content found from the executable's place
  std::string logFile;     // empty: no log file besides the run's own in the save folder
  PlatformChoice platform;
  bool summary = false;
  std::string inputScript;  // empty: no scripted input
  std::vector<std::string> settings;  // "key=value" overrides of the settings files, in order
  std::string autoplay;     // empty: no autoplay; else a mode of clAutoplay (best, steer, hold, coast,
                            // and "keys" / "pad", which play as "best" with the keyboard / a gamepad only)
  int64_t races = -1;       // -1: no limit; else stop after this many finished races
  std::optional<uint32_t> seed;  // fixes the random generator's start and the clocks the race reads
  std::string recordFile;   // empty: no recording; else the input seen, written as an input script
  bool verbose = false;     // the terminal shows every log line, not only warnings, errors and status
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  CommandLine options;
  std::string error;  // empty when the arguments were good
  bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Never exits; the first bad argument sets `error`.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args);
// The usage text printed by --help and after an error: the options, the folders, the exit codes.
std::string usageText();
// "velocrun <version>\n", printed by --version.
std::string versionText();

}  // namespace vr
