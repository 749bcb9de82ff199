#pragma once
// Opens web addresses in the system browser through the desktop's opener (xdg-open).
#include <string>

namespace vr {

// Starts the opener with `url` as its only argument and returns at once (never waits for the
// browser; the opener is reaped in the background). Only http:// and https:// addresses
// without control characters are accepted. False, with one log line, on refusal or when the
// opener cannot be started.
bool openInBrowser(const std::string& url);

// Replaces the opener command (a path, or a name looked up in PATH); empty restores "xdg-open".
void setBrowserCommand(const std::string& command);

}  // namespace vr
