/*
 * Builds the JSON tree of a stage template from the description, the keyframes and the finish
 * position. Components point at nodes by path, so the names given to the children have to match
 * the paths written into the fields. Bots and coin lines each become a subtree that stageTemplate
 * hangs under a group node. The ordered JSON type keeps members in the order they are assigned
 * here, so moving a line reorders the output.
 */
#include "tools/stagebuild/stage_template.h"

#include "tools/stagebuild/coin_lines.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace stagebuild {

// Widening a float straight to double exposes its rounding error: 0.1f would be written as
// 0.10000000149011612. Printing the shortest digits for the float and reading them back as a
// double gives 0.1.
double shortestNumber(float v) {
  if (v == 0) return 0;  // no "-0.0" in the file
  char buf[32];
  // to_chars writes no terminator, so one byte is held back for the zero that strtod needs.
  auto r = std::to_chars(buf, buf + sizeof(buf) - 1, v);
  *r.ptr = 0;
  return std::strtod(buf, nullptr);
}

namespace {
using J = nlohmann::ordered_json;

J vec(vr::Vec3 v) { return J::array({shortestNumber(v.x), shortestNumber(v.y), shortestNumber(v.z)}); }
// The inner braces form a key and value pair, which makes this an object with one member.
J node(const char* path) { return J{{"node", path}}; }

// Enumeration values as the race declares them (written as numbers).
constexpr int kRangeActivated = 1, kAlwaysActive = 0, kStatic = 0, kSpawnEnemy = 1;
constexpr int kEnemyCoin = 0, kEnemyBot = 1;
constexpr int kRegionActive = 2, kShapeSingleNodes = 0, kModeOnceInRange = 1, kNoRandomness = 0;

// Pads to two digits, so index 3 gives "Bot03"; an index of 100 or more just takes more digits and
// stays unique.
std::string numbered(const char* prefix, size_t i) {
  char name[32];
  std::snprintf(name, sizeof(name), "%s%02zu", prefix, i);
  return name;
}

J botActor(const BotDesc& b, int index) {
  J fields;
  fields["editorPlaceHolderGO"] = nullptr;
  fields["activationMode"] = kRangeActivated;
  fields["activationRange"] = shortestNumber(b.activationRange);
  fields["activationProb"] = kAlwaysActive;
  fields["activationProbRange"] = 0;
  // The bot drives itself along the vector; the actor it sits on stays put.
  fields["motionType"] = kStatic;
  // Only z is set, so the vector points straight along the road.
  fields["motionVector"] = vec({0, 0, b.speed});
  fields["stopMotionIfBehindPlayer"] = true;
  fields["spawnMode"] = kSpawnEnemy;
  fields["enemyType"] = kEnemyBot;
  fields["changeLane"] = b.changeLane;
  fields["changeLaneRate"] = shortestNumber(b.changeLaneRate);
  fields["changeLaneRateRandom"] = shortestNumber(b.changeLaneRateRandom);
  fields["changeLaneMaxCount"] = b.changeLaneMaxCount;
  fields["canBeBumped"] = false;
  fields["bumpFactor"] = vec({1, 0, 1});
  J n;
  n["name"] = numbered("Bot", size_t(index));
  n["tag"] = "VideoActor";
  n["position"] = vec({b.x, 0, b.z});
  // J::array keeps the component list an array even though it holds a single entry.
  n["components"] = J::array({J{{"type", "clVideoActor"}, {"fields", fields}}});
  return n;
}

// One spawn region that lays a line's coins, resting, when the car comes within range; its
// spawn points are its children, referenced from the template's root.
J coinLine(const CoinLineDesc& c, size_t index) {
  // This name is both the region's node name and a part of every coin's path below, so the two
  // cannot drift apart.
  const std::string name = numbered("CoinLine", index);
  const auto pts = coinPoints(c);
  // The region stands on the first coin, which requires at least one point; the loader rejects
  // smaller counts.
  const float x0 = pts.front().x, z0 = pts.front().z;
  J points = J::array(), refs = J::array();
  for (size_t i = 0; i < pts.size(); ++i) {
    const std::string coin = numbered("Coin", i);
    // Positions are relative to the region: with coins at z 100 and 105 the region is at 100 and
    // its children at 0 and 5.
    points.push_back(J{{"name", coin}, {"position", vec({pts[i].x - x0, 0, pts[i].z - z0})}});
    // The path starts below the root, as in "CoinLines/CoinLine00/Coin03", and not at the region
    // that holds the field.
    refs.push_back(J{{"node", "CoinLines/" + name + "/" + coin}});
  }
  J fields;
  fields["enemyType"] = kEnemyCoin;
  fields["paramDir"] = vec({0, 0, 0});
  fields["param1"] = -1;  // the coin rests on the road
  fields["param2"] = -1;
  fields["rangeTransformIsPlayer"] = true;
  fields["rangeTransform"] = nullptr;
  fields["startupStateAfterInit"] = kRegionActive;
  fields["shape"] = kShapeSingleNodes;
  fields["spawnPoints"] = refs;
  fields["mode"] = kModeOnceInRange;
  fields["range"] = shortestNumber(c.range);
  fields["amountPerBurst"] = -1;
  fields["targetCount"] = -1;
  fields["maxInstances"] = -1;
  fields["randomness"] = kNoRandomness;
  fields["requiresLevel"] = 0;
  J n;
  n["name"] = name;
  n["position"] = vec({x0, 0, z0});
  n["components"] = J::array({J{{"type", "clSpawnRegion"}, {"fields", fields}}});
  n["children"] = points;
  return n;
}

}  // namespace

std::string videoResourcePath(const StageDesc& d) { return "Stages/" + d.name + ".mp4"; }

J stageTemplate(const StageDesc& d, const std::vector<Keyframe>& keys, float finishZ) {
  J kf = J::array();
  // Keyframes are written in the order given, without sorting; playback state starts at index 0,
  // the first of them.
  for (const auto& k : keys) {
    kf.push_back(J{{"keyframeTime", shortestNumber(k.time)},
                   {"keyframeActivated", 0},
                   {"motionDelta", vec(k.motionDelta)},
                   {"cameraPosition", vec(k.cameraPosition)},
                   {"cameraRotation", vec(k.cameraRotation)},
                   {"cameraFarPlane", k.farPlane}});
  }
  J stage;
  stage["em"] = J{{"updateCamera", false}, {"updateCursor", false}};
  stage["ep"] = J{{"videoTime", 0}, {"keyframeIndex", 0}, {"keyframes", kf}};
  // The path "." is the root itself, which carries the VideoPlayerComponent next to the stage
  // component.
  stage["videoPlayer"] = J{{"node", "."}, {"component", "VideoPlayerComponent"}};
  stage["gp"] = J{{"playerMin", node("PlayerMin")},
                  {"playerMax", node("PlayerMax")},
                  {"playerMinSpeed", shortestNumber(d.playerMinSpeed)},
                  {"playerMaxSpeed", shortestNumber(d.playerMaxSpeed)},
                  {"finishLine", node("FinishLine")}};
  stage["cursor"] = node("Cursor");
  stage["clockIsManual"] = true;

  J root;
  root["name"] = d.name;
  root["components"] = J::array({J{{"type", "VideoPlayerComponent"}, {"fields", J{{"clip", videoResourcePath(d)}}}},
                                 J{{"type", "clVideoStage"}, {"fields", stage}}});
  J children = J::array();
  // The names of these four children are the paths used by cursor and gp above; renaming one means
  // changing both places.
  children.push_back(J{{"name", "Cursor"}, {"position", vec({0, 0, 0})}});
  // The two markers mirror each other about the road's middle, at -1.8 and 1.8 for the default
  // edge line. The loader's minimum steering room keeps the left one below the right one.
  children.push_back(J{{"name", "PlayerMin"}, {"position", vec({-steerLimitX(d), 0, 0})}});
  children.push_back(J{{"name", "PlayerMax"}, {"position", vec({steerLimitX(d), 0, 0})}});
  children.push_back(J{{"name", "FinishLine"}, {"position", vec({0, 0, finishZ})}});
  J actors = J::array();
  for (size_t i = 0; i < d.bots.size(); ++i) actors.push_back(botActor(d.bots[i], int(i)));
  // The group is written even without bots, with an empty child list.
  children.push_back(J{{"name", "Actors"}, {"children", actors}});
  J lines = J::array();
  for (size_t i = 0; i < d.coins.size(); ++i) lines.push_back(coinLine(d.coins[i], i));
  // coinLine hardcodes this group name in its coin paths, so it has to stay the same there.
  children.push_back(J{{"name", "CoinLines"}, {"children", lines}});
  root["children"] = children;
  return root;
}

}  // namespace stagebuild
