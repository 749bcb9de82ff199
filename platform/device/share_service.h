#pragma once
// Desktop stand-in of the phone's share service: a share request (action, extras, stream
// address, type) started from the current activity. The desktop has no share sheet: the
// request is checked, logged and kept for tests. Main thread only.
#include <map>
#include <optional>
#include <string>

namespace vr {

struct ShareRequest {
  std::string action;                        // "ACTION_SEND"
  std::map<std::string, std::string> extras; // "EXTRA_TEXT", "EXTRA_SUBJECT", ...
  std::string stream;                        // the parsed "EXTRA_STREAM" address
  std::string type;                          // "image/png"
};

class ShareService {
 public:
  // A "file://" address of an absolute path, or nullopt (logged) for anything else or a path
  // with control characters.
  static std::optional<std::string> parseFileAddress(const std::string& address);
  // Starts the request; false (logged) when it has no action or type.
  static bool start(const ShareRequest& request);
  // The last request started, if any.
  static const std::optional<ShareRequest>& last();
  static void reset();
};

}  // namespace vr
