#pragma once
// Runs a shell command line for tests that start the built executable.
#include <string>

namespace vrtest {

struct CommandOutcome {
  int exitCode = -1;  // -1 when it did not start or did not exit normally
  std::string out;    // what it wrote to stdout (add "2>&1" to the command for stderr too)
};

// Runs `command` through /bin/sh and waits for it.
CommandOutcome runCommand(const std::string& command);

}  // namespace vrtest
