/*
 * Checks share requests, writes each accepted one as a log line and keeps the latest. A caller can
 * pass its address through parseFileAddress() first; start() itself checks only action and type
 * and takes the stream as given.
 */
#include "platform/device/share_service.h"

#include "platform/base/log.h"

namespace vr {
namespace {

std::optional<ShareRequest>& lastRequest() {
  static std::optional<ShareRequest> r;
  return r;
}

// One log line: control characters shown as spaces, long texts cut.
std::string oneLine(const std::string& s) {
  std::string out;
  // Unsigned, so bytes of 0x80 and above are not taken for control characters where char is
  // signed.
  for (unsigned char c : s) {
    if (out.size() >= 120) return out + "...";
    out += (c < 0x20 || c == 0x7F) ? ' ' : char(c);
  }
  return out;
}

}  // namespace

std::optional<std::string> ShareService::parseFileAddress(const std::string& address) {
  const std::string scheme = "file://";
  bool ok = address.size() > scheme.size() + 1 && address.compare(0, scheme.size(), scheme) == 0 &&
            address[scheme.size()] == '/';
  for (unsigned char c : address)
    if (c < 0x20 || c == 0x7F) ok = false;
  if (!ok) {
    logLine("WARNING: ShareService (stand-in): not a file address: " + oneLine(address));
    return std::nullopt;
  }
  return address;
}

bool ShareService::start(const ShareRequest& request) {
  if (request.action.empty() || request.type.empty()) {
    logLine("WARNING: ShareService (stand-in): share request without action or type");
    return false;
  }
  std::string line = "ShareService (stand-in): " + request.action + " " + request.type + " " + oneLine(request.stream);
  for (const auto& [key, value] : request.extras) line += " " + key + "='" + oneLine(value) + "'";
  logLine(line);
  // A refused request never gets here, so last() keeps the earlier one.
  lastRequest() = request;
  return true;
}

const std::optional<ShareRequest>& ShareService::last() { return lastRequest(); }

void ShareService::reset() { lastRequest().reset(); }

}  // namespace vr
