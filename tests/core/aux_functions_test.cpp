// Utility functions: number formatting, text boxing, angles, tree searches, orderings,
// save path and the network probe.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/random.h"
#include "platform/physics/volume.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/layers.h"
#include "core/aux_functions.h"
#include "tests/support/local_http_server.h"
#include "core_fixture.h"

namespace {

using A = clAuxFunctions;

// The separator depends on the digits alone, not on the sign: -999 stays "-999" and not "-,999".
// INT64_MIN is included because its positive counterpart does not fit in int64_t, so simply
// negating the value would overflow.
TEST(AuxFormat, GroupsOfThree) {
  struct Case {
    int64_t value;
    const char* text;
  };
  const Case cases[] = {{0, "0"},         {999, "999"},         {1000, "1,000"},
                        {-1500, "-1,500"}, {1234567, "1,234,567"}, {-999, "-999"},
                        {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const Case& c : cases) EXPECT_EQ(A::mFormatValue(c.value), c.text) << c.value;
}

// The second argument is a minimum digit count, not a limit: 42 with 5 becomes 00042 and then
// "00,042", while 1234567 with 4 keeps all seven digits. The sign comes on top of the padding, as
// -42 with 5 shows.
TEST(AuxFormat, ZeroPaddedDigitPatterns) {
  struct Case {
    int32_t value, digits;
    const char* text;
  };
  const Case cases[] = {
      {42, 5, "00,042"},     {42, 2, "42"},          {7, 2, "07"},         {1234, 3, "1234"},  // no separator under 4
      {5, 4, "0,005"},       {1234567, 4, "1,234,567"}, {42, 11, "00,000,000,042"},
      {-42, 5, "-00,042"},   {42, 1, "42"},          {1234, 12, "1234"},  // other counts: the plain number
      {INT32_MIN, 10, "-2,147,483,648"},
  };
  for (const Case& c : cases) EXPECT_EQ(A::mFormatValue(c.value, c.digits), c.text) << c.value << "/" << c.digits;
}

// The cases sit on both sides of each change in length, such as 9 and 10 or 99 and 100. Negative
// numbers report 1 whatever their length, even INT32_MIN.
TEST(AuxFormat, NumberCount) {
  struct Case {
    int32_t n, digits;
  };
  const Case cases[] = {{-5, 1}, {INT32_MIN, 1}, {0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3},
                        {999999999, 9}, {1000000000, 10}, {INT32_MAX, 10}};
  for (const Case& c : cases) EXPECT_EQ(A::mGetNumberCount(c.n), c.digits) << c.n;
}

// Lines break only at spaces. With a count of 10, the space that is the 8th character of "aaa bbb
// ccc ddd" does not break, but the one that is the 12th does. A newline already in the text ends a
// line in the first variant; the second drops it, so "cd\nef" comes out as "cdef".
TEST(AuxText, BoxingBreaksAfterTheSpaceThatReachesTheCount) {
  struct Case {
    int count;
    const char* in;
    const char* boxed;
    const char* boxedNoEnd;
  };
  const Case cases[] = {
      {10, "aaa bbb ccc ddd", "aaa bbb ccc \nddd\n", "aaa bbb ccc \nddd"},
      {10, "aaa bbb ccc ", "aaa bbb ccc \n", "aaa bbb ccc "},  // a trailing space never breaks
      {4, "ab cd\nef gh", "ab \ncd\nef \ngh\n", "ab \ncdef \ngh"},
      {10, "", "\n", ""},
      {0, "a b", "a \nb\n", "a \nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(A::mBoxStringAtCharCount(c.count, c.in), c.boxed);
    EXPECT_EQ(A::mBoxStringAtCharCountNoReturnAtTheEnd(c.count, c.in), c.boxedNoEnd);
  }
  // Counts characters, not bytes: four Chinese characters count as four.
  EXPECT_EQ(A::mBoxStringAtCharCount(5, "你好世界 再见"), "你好世界 \n再见\n");
  // The space is the 5th character but the 13th byte in UTF-8, as each Chinese character takes
  // three. A byte count would have passed 9 there and broken the line.
  EXPECT_EQ(A::mBoxStringAtCharCount(9, "你好世界 再见"), "你好世界 再见\n");
}

// In UTF-8 "ñ" takes two bytes and "中" three, so reversing byte by byte would give invalid text.
TEST(AuxText, ReverseKeepsMultiByteCharactersWhole) {
  EXPECT_EQ(A::mReverseString("abc"), "cba");
  EXPECT_EQ(A::mReverseString(""), "");
  EXPECT_EQ(A::mReverseString("añ中"), "中ña");
}

// The third vector is the axis that decides the sign: about +Y, turning from +Z to +X is positive
// and the way back is negative.
TEST(AuxAngles, SignedAnglesAndHeadings) {
  EXPECT_NEAR(A::mAngleSigned({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90.f, 1e-4f);
  EXPECT_NEAR(A::mAngleSigned({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90.f, 1e-4f);
  struct Case {
    float fromYaw, toYaw, expected;
  };
  // The result takes the short way round: 170 to -170 is 20, not -340. An exact half turn comes
  // out as +180 in both cases, including 90 to -90, where a plain subtraction gives -180.
  const Case cases[] = {{170, -170, 20}, {-170, 170, -20}, {0, 90, 90}, {10, 10, 0}, {0, 180, 180}, {90, -90, 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fromYaw << " -> " << c.toYaw);
    EXPECT_NEAR(A::mGetSignedAngleOn2DPlane(vr::Quat::euler(0, c.fromYaw, 0), vr::Quat::euler(0, c.toYaw, 0)),
                c.expected, 1e-3f);
  }
  // A difference equal to the tolerance does not count: 1.5 and 1 differ by exactly 0.5, which
  // floats hold without rounding.
  EXPECT_TRUE(A::mIsApproximately(1.f, 1.05f, 0.1f));
  EXPECT_FALSE(A::mIsApproximately(1.f, 1.5f, 0.5f)) << "strict";
}

// The offset in seconds is subtracted from the start before the time to midnight is taken. From
// 23:00, 1800 gives 22:30 and so 5400 s left; -7200 gives 01:00 on the next day, where the result
// is 0 and not a negative number.
TEST(AuxTime, TimeLeftUntilMidnightOfTheStartDay) {
  // No engine runs here, so "seconds since start" is 0.
  const int64_t start = vr::Clock::toTicks({2024, 3, 9, 23, 0, 0, 0});
  EXPECT_EQ(A::mAvaliateTime24h(start, 0), 3600 * vr::Clock::kTicksPerSecond);
  EXPECT_EQ(A::mAvaliateTime24h(start, 1800), 5400 * vr::Clock::kTicksPerSecond) << "the offset is taken away";
  EXPECT_EQ(A::mAvaliateTime24h(start, -7200), 0) << "already the next day";
}

class AuxSceneTest : public CoreTest {};

TEST_F(AuxSceneTest, TagSearchIsDepthFirstBelowTheRoot) {
  vr::SceneNode* root = world().createNode("root");
  root->setTag("Hazard");
  vr::SceneNode* a = world().createNode("a", root);
  vr::SceneNode* a1 = world().createNode("a1", a);
  vr::SceneNode* b = world().createNode("b", root);
  a1->setTag("Hazard");
  b->setTag("Hazard");
  b->setActive(false);
  EXPECT_EQ(A::SeekChildWithTag(root, "Hazard"), a1) << "a's subtree comes before b";
  EXPECT_EQ(A::SeekChildWithTag(a1, "Hazard"), nullptr) << "the root itself is not tested";
  EXPECT_EQ(A::SeekChildWithTag(root, "hazard"), nullptr);
  // With a1 out of the way the search has to leave a's subtree and go on to its sibling b, which
  // is inactive.
  a1->setTag("Untagged");
  EXPECT_EQ(A::SeekChildWithTag(root, "Hazard"), b) << "inactive nodes count";
}

TEST_F(AuxSceneTest, ParentByNamePrefixIgnoresCase) {
  vr::SceneNode* n = world().createNode("EnemyCar_03");
  vr::SceneNode* cur = n;
  // Builds a chain of 120 nodes below n, so that n is a true ancestor of `cur` but lies beyond the
  // search limit. None of the names in between starts with the prefix looked for.
  for (int i = 0; i < 120; ++i) cur = world().createNode("Level" + std::to_string(i), cur);
  vr::SceneNode* near = world().createNode("leaf", n);
  EXPECT_EQ(A::mGetTransformParentByName(near, "enemycar"), n);
  EXPECT_EQ(A::mGetTransformParentByName(near, "LEAF"), near) << "starts at the node itself";
  EXPECT_EQ(A::mGetTransformParentByName(near, "Missing"), nullptr);
  EXPECT_EQ(A::mGetTransformParentByName(cur, "EnemyCar"), nullptr) << "gives up after 99 nodes";
}

// The direction has length 2 on purpose. The wall is at z = 10, so a distance of 5 would reach it
// if it were multiplied by the raw direction; the expected miss shows that distance is in world
// units. Mask 1 << 8 lacks the wall's layer 9, and -1 has every layer bit set.
TEST_F(AuxSceneTest, RaycastHonoursDistanceAndLayersAndDrawsForOneFrame) {
  vr::SceneNode* wall = world().createNode("Wall");
  wall->setLayer(9);
  wall->setPosition({0, 0, 10});
  wall->addComponent<vr::BoxVolume>();
  frames(1);  // the physics step places the volume
  struct {
    float distance;
    int32_t mask;
    bool hit;
  } cases[] = {{20, 1 << 9, true}, {5, 1 << 9, false}, {20, 1 << 8, false}, {20, -1, true}};
  for (const auto& c : cases)
    EXPECT_EQ(clAuxFunctions::mRaycast({0, 0, 0}, c.distance, {0, 0, 2}, c.mask, false), c.hit)
        << "distance " << c.distance << " mask " << c.mask;

  // Walks the root nodes itself and returns null when no debug line is there.
  auto debugRay = [&]() -> vr::SceneNode* {
    for (vr::SceneNode* n : world().roots())
      if (n->name() == "DebugRay") return n;
    return nullptr;
  };
  EXPECT_TRUE(clAuxFunctions::mRaycast({0, 0, 0}, 20, {0, 0, 1}, -1, true));
  vr::SceneNode* ray = debugRay();  // marked for the end of the frame, so not found by name
  ASSERT_NE(ray, nullptr);
  auto* line = ray->getComponent<vr::LineRenderer>();
  ASSERT_NE(line, nullptr);
  // The line is drawn to the full ray length of 20, not to the hit on the wall near z = 10.
  EXPECT_FLOAT_EQ(line->worldPoint(1).z, 20);
  frames(1);
  EXPECT_EQ(debugRay(), nullptr) << "the debug line lasts one frame";
}

TEST_F(AuxSceneTest, LayerSetOnTheWholeSubtree) {
  vr::Layers::define(9, "Marker");
  vr::SceneNode* root = world().createNode("root");
  vr::SceneNode* child = world().createNode("child", root);
  vr::SceneNode* hidden = world().createNode("hidden", child);
  hidden->setActive(false);
  A::mSetLayerRecursively(root, "Marker");
  for (vr::SceneNode* n : {root, child, hidden}) EXPECT_EQ(n->layer(), 9) << n->name();

  // An unknown layer name must leave the layers as they were and be logged once, not once for each
  // of the three nodes.
  vr::LogCapture log;
  A::mSetLayerRecursively(root, "NoSuchLayer");
  EXPECT_EQ(root->layer(), 9);
  EXPECT_EQ(log.count("NoSuchLayer"), 1);
  vr::Layers::reset();
}

// One vector starts with three values of -1 and the other empty: both must end with the same ten
// numbers, so earlier size and content have no influence. The upper bound 9 is itself part of the
// permutation.
TEST(AuxOrder, NumberMixerIsAPermutationSeededFromTheLocalTime) {
  vr::Clock::setNowOverride(int64_t(0x1234'5678'9ABCLL));
  std::vector<int32_t> first(3, -1), second;
  A::mGetNumberMixer(first, 9);
  const vr::RandomState after = vr::Random::state();
  A::mGetNumberMixer(second, 9);
  // The override is removed before the first fatal assertion, so a failure cannot leave the clock
  // fixed for later tests.
  vr::Clock::setNowOverride(std::nullopt);

  ASSERT_EQ(first.size(), 10u) << "grown to hold 0 ... 9";
  EXPECT_EQ(first, second) << "the same time gives the same order";
  std::vector<int32_t> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int32_t> want(10);
  std::iota(want.begin(), want.end(), 0);
  EXPECT_EQ(sorted, want);
  // Seeding by hand rebuilds the state the mixer starts from; `after` has to differ from it
  // because the shuffle draws from the same global generator.
  vr::Random::seed(0x56789ABCu);  // the low 32 bits of the time
  vr::RandomState seeded = vr::Random::state();
  EXPECT_NE(after, seeded) << "the draws moved the global generator on";
}

// Sorting the result must give 0 to 49 again, which catches lost and doubled elements alike. It
// does not check that the order changed. An empty vector must stay empty.
TEST(AuxOrder, ShuffleKeepsEveryElement) {
  std::vector<int> v(50);
  std::iota(v.begin(), v.end(), 0);
  A::mShuffle(v);
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 50; ++i) EXPECT_EQ(sorted[size_t(i)], i);
  std::vector<int> empty;
  A::mShuffle(empty);
  EXPECT_TRUE(empty.empty());
}

// The folder is set without a final slash, so the one in the result is added by the function. The
// setting is global and is cleared again at once.
TEST(AuxPlatform, SavePathEndsWithASlashAndGuidsAreFresh) {
  vr::Files::setSaveFolder("/tmp/velocrun-shell-test");
  EXPECT_EQ(A::mGetApplicationSavePath(), "/tmp/velocrun-shell-test/");
  vr::Files::setSaveFolder("");
  const std::string g = A::mGetUniqueIdentifier();
  EXPECT_EQ(g.size(), 36u);
  EXPECT_NE(g, A::mGetUniqueIdentifier());
  EXPECT_FLOAT_EQ(A::mGetiOSVersion(), 0.f);
}

// Runs frames until the check that the last question started has finished (a few frames
// against a local server), then asks again for its answer.
bool answerAfterFrames(vr::Engine& engine) {
  // The deadline keeps a check that never ends from hanging the whole run; the short sleep gives
  // the network time between frames.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (A::mIsNetworkProbePending() && std::chrono::steady_clock::now() < until) {
    engine.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(A::mIsNetworkProbePending()) << "the check never finished";
  return A::mIsNetworkAvailable();
}

class AuxNetwork : public CoreTest {
 protected:
  // The probe address is static and would carry over into the next test. It is cleared while the
  // engine still exists, before the base class destroys it.
  void TearDown() override {
    A::mSetNetworkProbe("");
    CoreTest::TearDown();
  }
};

TEST_F(AuxNetwork, ProbeAcceptsStatus200To298Only) {
  int port = 0;
  {
    // The server lives only inside this block. Its port number is kept, so that the probe after
    // the block goes to an address where the listener has just closed.
    vrtest::LocalHttpServer server;
    port = server.port();
    struct Case {
      int status;
      bool available;
    };
    for (const Case c : {Case{200, true}, Case{204, true}, Case{298, true}, Case{299, false}, Case{404, false},
                         Case{503, false}}) {
      SCOPED_TRACE(c.status);
      A::mSetNetworkProbe(server.url("/status/" + std::to_string(c.status)), std::chrono::seconds(5));
      // Setting an address must also forget the previous answer: 200 has just given true when the
      // 204 case asks its first question, and that must still be false.
      EXPECT_FALSE(A::mIsNetworkAvailable()) << "no check has finished yet";
      EXPECT_EQ(answerAfterFrames(*engine), c.available);
    }
  }
  A::mSetNetworkProbe("http://127.0.0.1:" + std::to_string(port) + "/", std::chrono::seconds(2));
  // This question only starts the check; its immediate answer is of no interest.
  A::mIsNetworkAvailable();
  EXPECT_FALSE(answerAfterFrames(*engine)) << "nothing listens any more";
  A::mSetNetworkProbe("");
  EXPECT_FALSE(A::mIsNetworkAvailable()) << "no address configured";
  EXPECT_FALSE(A::mIsNetworkProbePending());
}

// A server that takes the connection and never answers must not hold up a frame: the
// question returns at once and the check ends at its own time limit.
TEST_F(AuxNetwork, ProbeNeverWaitsForTheNetwork) {
  // The handler holds the connection open without a reply and watches `stop`, so that the server
  // can still shut down at the end of the test.
  vrtest::ScriptedServer silent([](int, const std::string&, const std::atomic<bool>& stop) {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  A::mSetNetworkProbe(silent.url("/"), std::chrono::milliseconds(400));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(A::mIsNetworkAvailable());
    frames(1);
  }
  // The bound of 300 ms is below the probe's limit of 400 ms, so even one question that waited for
  // the timeout would fail here. It is also why the check must still be pending on the next line.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300)) << "a frame waited";
  EXPECT_TRUE(A::mIsNetworkProbePending());
  EXPECT_FALSE(answerAfterFrames(*engine)) << "timed out";
}

}  // namespace
