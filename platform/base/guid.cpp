/*
 * Fills 16 bytes from the system's random device, sets the version and variant bits, and writes
 * them as hex. If the device cannot supply all 16, the standard library's random source is used
 * instead.
 */
#include "platform/base/guid.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <random>

namespace vr {
namespace {

bool readUrandom(uint8_t* out, size_t n) {
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::read(fd, out + done, n - done);
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  ::close(fd);
  return done == n;
}

}  // namespace

std::string newGuid() {
  uint8_t b[16];
  if (!readUrandom(b, sizeof b)) {
    std::random_device rd;
    // Overwrites all 16 bytes, including those a partial read filled, with the low byte of each
    // draw.
    for (uint8_t& x : b) x = static_cast<uint8_t>(rd());
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += kHex[b[i] >> 4];
    s += kHex[b[i] & 0x0F];
  }
  return s;
}

}  // namespace vr
