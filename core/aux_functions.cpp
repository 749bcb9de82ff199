/*
 * Number formatting here runs through magnitude and grouped, and both wrapping forms through box,
 * which hands boxLine one source line at a time. The network helpers share a single probe: it has
 * to be configured before asking can give a useful answer, and the answer is that of an earlier
 * check. The scene helpers take raw node pointers, and a null node gives null or does nothing.
 */
#include "core/aux_functions.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/guid.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/web/status_probe.h"

namespace {
constexpr float cRAD_TO_DEG = 57.29578f;

// The connectivity check runs across frames in the engine's web system; asking never waits.
vr::StatusProbe gProbe;

// Digits of |v| with a comma between groups of three.
std::string grouped(std::string digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in wherever a multiple of three digits remains: for "1234567" that is before
    // index 1 (six left) and index 4 (three left).
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Magnitude of a signed value as decimal digits, safe for the most negative value.
std::string magnitude(int64_t v) {
  // Negating as unsigned wraps instead of overflowing, so INT64_MIN gives 9223372036854775808.
  uint64_t m = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  return std::to_string(m);
}

// Bytes of one UTF-8 code point starting with `lead` (1 for a stray continuation byte).
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Wraps one source line into `out` (shared by both boxing forms).
void boxLine(int32_t aCharCount, std::string_view line, std::string& out) {
  int32_t count = 0;
  for (size_t i = 0; i < line.size();) {
    // The length is clamped so that a sequence cut off at the end of the line does not read past
    // it.
    size_t len = std::min(utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
    out.append(line.substr(i, len));
    ++count;
    const bool space = line[i] == ' ';
    i += len;
    // Words are never split, so a line can run past the limit. With a count of 5, "ab cd ef"
    // passes its first space at 3 characters and breaks after the second, at 6, giving "ab cd "
    // and "ef". The space stays before the break.
    if (space && count >= aCharCount - 1 && i < line.size()) {
      out.push_back('\n');
      count = 0;
    }
  }
}

// Splits at each "\n" and wraps the pieces separately, so the character count restarts on every
// source line. Empty pieces count as lines: with lineEnds, "" becomes "\n" and "a\n" becomes
// "a\n\n".
std::string box(int32_t aCharCount, std::string_view s, bool lineEnds) {
  std::string out;
  out.reserve(s.size() + s.size() / 8 + 2);
  size_t start = 0;
  while (true) {
    size_t nl = s.find('\n', start);
    boxLine(aCharCount, s.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), out);
    if (lineEnds) out.push_back('\n');
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

// Only A to Z are folded; bytes of multi-byte characters pass through unchanged.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
}  // namespace

std::string clAuxFunctions::mGetApplicationSavePath() { return vr::Files::saveFolder() + "/"; }

bool clAuxFunctions::mIsMobile() { return vr::Platform::isMobile(); }

std::string clAuxFunctions::mFormatValue(int64_t aValue) {
  return (aValue < 0 ? "-" : "") + grouped(magnitude(aValue));
}

std::string clAuxFunctions::mFormatValue(int32_t aValue, int32_t aNumDigits) {
  if (aNumDigits < 2 || aNumDigits > 11) return std::to_string(aValue);
  std::string digits = magnitude(aValue);
  // The width covers digits only, not the sign or commas: (-42, 5) pads to "00042" and ends as
  // "-00,042". A number with more digits than asked for is kept whole.
  if (digits.size() < size_t(aNumDigits)) digits.insert(0, size_t(aNumDigits) - digits.size(), '0');
  // The 2- and 3-digit patterns ("00", "000") carry no group separator.
  if (aNumDigits >= 4) digits = grouped(std::move(digits));
  return (aValue < 0 ? "-" : "") + digits;
}

void clAuxFunctions::mSetTextureOnSpriteRenderer(std::shared_ptr<const vr::Texture> tex,
                                                 vr::SpriteRenderer* spRenderer) {
  if (spRenderer) spRenderer->setTextureOverride(std::move(tex));
}

bool clAuxFunctions::mIsApproximately(float aValueA, float aValueB, float aTolerance) {
  return std::fabs(aValueA - aValueB) < aTolerance;
}

float clAuxFunctions::mAngleSigned(vr::Vec3 aA, vr::Vec3 aB, vr::Vec3 aN) {
  // The lengths of aA and aB scale both atan2 arguments alike and cancel out, so they need not be
  // normalised. The length of aN scales only the first, so it must be 1.
  return std::atan2(vr::Vec3::dot(aN, vr::Vec3::cross(aA, aB)), vr::Vec3::dot(aA, aB)) * cRAD_TO_DEG;
}

float clAuxFunctions::mGetSignedAngleOn2DPlane(vr::Quat aRotationA, vr::Quat aRotationB) {
  vr::Vec3 fa = aRotationA * vr::Vec3::forward();
  vr::Vec3 fb = aRotationB * vr::Vec3::forward();
  // Each heading lies within -180 to 180, so the raw difference can reach a full turn: from 170 to
  // -170 it is -340, which wraps to 20.
  float d = std::atan2(fb.x, fb.z) * cRAD_TO_DEG - std::atan2(fa.x, fa.z) * cRAD_TO_DEG;
  while (d > 180.f) d -= 360.f;
  while (d <= -180.f) d += 360.f;
  return d;
}

std::string clAuxFunctions::mBoxStringAtCharCount(int32_t aCharCount, std::string_view aString) {
  return box(aCharCount, aString, true);
}

std::string clAuxFunctions::mBoxStringAtCharCountNoReturnAtTheEnd(int32_t aCharCount, std::string_view aString) {
  return box(aCharCount, aString, false);
}

int64_t clAuxFunctions::mAvaliateTime24h(int64_t aStartTicks, int32_t aOffset) {
  const int64_t since = int64_t(std::floor(vr::Time::realtimeSinceStartup()));
  const int64_t t = aStartTicks + (since - aOffset) * vr::Clock::kTicksPerSecond;
  // Rounds the start down to its day and adds one, so a start exactly at midnight has the whole
  // day ahead. A start at 23:00 with 600 seconds counted puts t at 23:10 and returns 50 minutes in
  // ticks.
  const int64_t midnight = (aStartTicks / vr::Clock::kTicksPerDay + 1) * vr::Clock::kTicksPerDay;
  // Tested before the conversion below, so a moment outside the clock's range counts as no time
  // left.
  if (!vr::Clock::isValidTicks(t)) return 0;
  vr::CivilTime a = vr::Clock::fromTicks(aStartTicks);
  vr::CivilTime b = vr::Clock::fromTicks(t);
  if (a.month == b.month && a.day == b.day) return midnight - t;
  return 0;
}

void clAuxFunctions::mSetNetworkProbe(std::string aUrl, std::chrono::milliseconds aTimeout) {
  gProbe.configure(std::move(aUrl), aTimeout);
}

bool clAuxFunctions::mIsNetworkAvailable() {
  const int status = gProbe.ask();
  return status >= 200 && status <= 298;
}

bool clAuxFunctions::mIsNetworkProbePending() { return gProbe.pending(); }

void clAuxFunctions::mSetLayerRecursively(vr::SceneNode* aNode, std::string_view aLayerName) {
  if (!aNode) return;
  int layer = vr::Layers::nameToLayer(aLayerName);
  if (layer < 0) {
    vr::logLine("WARNING: mSetLayerRecursively: unknown layer '" + std::string(aLayerName) + "'");
    return;
  }
  struct Walk {
    static void go(vr::SceneNode* n, int layer) {
      n->setLayer(layer);
      for (vr::SceneNode* c : n->children()) go(c, layer);
    }
  };
  Walk::go(aNode, layer);
}

std::string clAuxFunctions::mGetUniqueIdentifier() { return vr::newGuid(); }

std::string clAuxFunctions::mReverseString(std::string_view aString) {
  std::string out;
  out.reserve(aString.size());
  size_t end = aString.size();
  while (end > 0) {
    // Cuts one whole code point off the end per round, so multi-byte characters keep their byte
    // order. The four-byte cap in the loop below bounds the step back when the input is a run of
    // stray continuation bytes.
    size_t start = end - 1;
    // Step back over continuation bytes to the code point's lead byte.
    while (start > 0 && (static_cast<unsigned char>(aString[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    out.append(aString.substr(start, end - start));
    end = start;
  }
  return out;
}

int32_t clAuxFunctions::mGetNumberCount(int32_t aNumber) {
  // Runs through 9, 99, 999 and so on; 64 bits are needed because the last step reaches
  // 9,999,999,999. For 100, the first two limits fail and 999 gives 3.
  int64_t limit = 9;
  for (int32_t digits = 1; digits < 10; ++digits) {
    if (aNumber <= limit) return digits;
    limit = limit * 10 + 9;
  }
  return 10;
}

vr::SceneNode* clAuxFunctions::mGetTransformParentByName(vr::SceneNode* aNode, std::string_view aName) {
  vr::SceneNode* n = aNode;
  for (int steps = 0; n && steps < 99; ++steps, n = n->parent()) {
    const std::string& name = n->name();
    if (name.size() < aName.size()) continue;
    bool match = true;
    // Compares only the first aName.size() characters, so an empty name matches the starting node
    // itself.
    for (size_t i = 0; i < aName.size() && match; ++i) match = lowerAscii(name[i]) == lowerAscii(aName[i]);
    if (match) return n;
  }
  return nullptr;
}

void clAuxFunctions::mGetNumberMixer(std::vector<int32_t>& aArray, int32_t aMaxNumber) {
  // This comes before the range check, so even a negative maximum reseeds the generator, while the
  // array stays untouched.
  vr::Random::seed(uint32_t(uint64_t(vr::Clock::localNowTicks()) & 0xFFFFFFFFu));
  if (aMaxNumber < 0) return;
  std::vector<int32_t> left;
  left.reserve(size_t(aMaxNumber) + 1);
  for (int32_t i = 0; i <= aMaxNumber; ++i) left.push_back(i);
  if (aArray.size() < left.size()) aArray.resize(left.size());
  // Draws without replacement: with a maximum of 2, picks 1, 1, 0 take 1, 2 and 0 from the
  // shrinking list. Entries of aArray beyond aMaxNumber keep their values. Each erase shifts the
  // rest, so the cost grows with the square of the count.
  for (size_t k = 0; !left.empty(); ++k) {
    int pick = vr::Random::rangeInt(0, int(left.size()));
    aArray[k] = left[size_t(pick)];
    left.erase(left.begin() + pick);
  }
}

vr::SceneNode* clAuxFunctions::SeekChildWithTag(vr::SceneNode* aRoot, std::string_view theTag) {
  if (!aRoot) return nullptr;
  for (vr::SceneNode* c : aRoot->children()) {
    // A child is tested before its own subtree, and that subtree before the next sibling, so a
    // deep match under the first child wins over the second child.
    if (c->compareTag(theTag)) return c;
    if (vr::SceneNode* hit = SeekChildWithTag(c, theTag)) return hit;
  }
  return nullptr;
}

bool clAuxFunctions::mRaycast(vr::Vec3 aPosition, float aDistance, vr::Vec3 aDirection, int32_t aLayerMask,
                              bool aDraw) {
  // The cast keeps the bits, so a mask of -1 selects all 32 layers.
  const bool hit = vr::Physics::raycast(aPosition, aDirection, aDistance, static_cast<uint32_t>(aLayerMask));
  if (aDraw && vr::World::current()) {
    // A one-frame debug line: drawn this frame, destroyed at its end.
    vr::SceneNode* node = vr::World::current()->createNode("DebugRay");
    auto* line = node->addComponent<vr::LineRenderer>();
    // An infinite ray is drawn 1000 units long, since its end point would not be finite otherwise.
    const float len = std::isfinite(aDistance) ? aDistance : 1000.0f;
    line->setPositions({aPosition, aPosition + aDirection.normalized() * len});
    line->startColor = line->endColor = vr::Rgba{1, 0, 0, 1};
    line->startWidth = line->endWidth = 0.02f;
    vr::World::current()->destroy(node);
  }
  return hit;
}
