#pragma once
// Stateless helpers shared by the game: platform paths and checks, number formatting, text
// wrapping, angles, scene-tree searches and random orderings.
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace vr {
class SceneNode;
class SpriteRenderer;
class Texture;
}  // namespace vr

class clAuxFunctions {
 public:
  clAuxFunctions() = delete;

  // The folder of the game's files, ending in "/" (the platform's per-user save folder).
  static std::string mGetApplicationSavePath();
  // False in the editor; otherwise true exactly on Android and iPhone.
  static bool mIsMobile();
  // Digit groups of three separated by commas, no decimals: 1234567 -> "1,234,567".
  static std::string mFormatValue(int64_t aValue);
  // Zero-padded to `aNumDigits` digits, with commas from 4 digits on: (42, 5) -> "00,042".
  // A count outside 2..11 gives the plain number.
  static std::string mFormatValue(int32_t aValue, int32_t aNumDigits);

  // Overrides the main texture of this sprite only (its shared settings stay); null tex goes
  // back to the sprite's own texture.
  static void mSetTextureOnSpriteRenderer(std::shared_ptr<const vr::Texture> tex, vr::SpriteRenderer* spRenderer);

  // |a - b| < tolerance.
  static bool mIsApproximately(float aValueA, float aValueB, float aTolerance);
  // Signed angle in degrees from A to B about the axis n.
  static float mAngleSigned(vr::Vec3 aA, vr::Vec3 aB, vr::Vec3 aN);
  // Heading of B minus heading of A (degrees about +y), wrapped into (-180, 180].
  static float mGetSignedAngleOn2DPlane(vr::Quat aRotationA, vr::Quat aRotationB);
  // A physics ray from aPosition along aDirection (normalised here) up to aDistance against the
  // layers of aLayerMask, triggers included; true on a hit. With aDraw the ray is drawn in red
  // for the current frame. Sees volumes where the last physics step left them.
  static bool mRaycast(vr::Vec3 aPosition, float aDistance, vr::Vec3 aDirection, int32_t aLayerMask, bool aDraw);

  // Word wrap: after a space at or past aCharCount - 1 characters since the last break (and
  // not the line's last character) a "\n" is inserted; every source line ends with "\n".
  static std::string mBoxStringAtCharCount(int32_t aCharCount, std::string_view aString);
  // The same wrapping without the "\n" after each source line (the lines are joined).
  static std::string mBoxStringAtCharCountNoReturnAtTheEnd(int32_t aCharCount, std::string_view aString);

  // Time left (in 100 ns ticks) from aStartTicks + (whole seconds since start - aOffset)
  // to the midnight after aStartTicks, when that moment is on aStartTicks' month and day;
  // otherwise 0.
  static int64_t mAvaliateTime24h(int64_t aStartTicks, int32_t aOffset);

  // The probe of the configured address (see mSetNetworkProbe), without waiting: true when
  // the last check that finished got a status of 200 to 298 (false on any other status or
  // failure). A call starts a new check, run across frames by the engine's web system, when
  // none is running; until the first one has finished, and without an address, it is false.
  static bool mIsNetworkAvailable();
  // A check started by mIsNetworkAvailable is still running.
  static bool mIsNetworkProbePending();
  // The address mIsNetworkAvailable asks (the setting "connectivityProbeUrl") and the time limit
  // of each check; forgets the last answer.
  static void mSetNetworkProbe(std::string aUrl, std::chrono::milliseconds aTimeout = std::chrono::seconds(10));

  // Sets the named layer on the node and every descendant, inactive ones included. An
  // unknown layer name is logged and changes nothing.
  static void mSetLayerRecursively(vr::SceneNode* aNode, std::string_view aLayerName);
  // A new random GUID, 36 lowercase characters with hyphens.
  static std::string mGetUniqueIdentifier();
  // The characters (UTF-8 code points) in reverse order.
  static std::string mReverseString(std::string_view aString);
  static float mGetiOSVersion() { return 0; }
  // Decimal digits: 1 up to 9 (negatives included), 2 up to 99, ..., 10 above 999,999,999.
  static int32_t mGetNumberCount(int32_t aNumber);

  // In-place shuffle with a fresh clock-seeded generator for each call.
  template <class T>
  static void mShuffle(std::span<T> aArray) {
    std::mt19937 gen(uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    const size_t n = aArray.size();
    for (size_t i = 0; i < n; ++i) {
      size_t j = i + size_t(uni(gen) * double(n - i));
      if (j >= n) j = n - 1;  // guards the rare draw that rounds up to 1
      std::swap(aArray[i], aArray[j]);
    }
  }
  template <class T>
  static void mShuffle(std::vector<T>& aArray) {
    mShuffle(std::span<T>(aArray));
  }

  // From the node up through its parents (at most 99 nodes): the first whose name starts
  // with aName, ignoring case; null if none.
  static vr::SceneNode* mGetTransformParentByName(vr::SceneNode* aNode, std::string_view aName);
  // Reseeds the global generator from the local time, then writes a random permutation of
  // 0 ... aMaxNumber into aArray[0 ... aMaxNumber] (the array grows if it is shorter).
  static void mGetNumberMixer(std::vector<int32_t>& aArray, int32_t aMaxNumber);
  // Depth first below aRoot in child order (aRoot itself not tested): the first node tagged
  // theTag, or null.
  static vr::SceneNode* SeekChildWithTag(vr::SceneNode* aRoot, std::string_view theTag);
};
