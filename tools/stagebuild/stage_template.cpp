#include "tools/stagebuild/stage_template.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace stagebuild {

double shortestNumber(float v) {
  if (v == 0) return 0;  // no "-0.0" in the file
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof(buf) - 1, v);
  *r.ptr = 0;
  return std::strtod(buf, nullptr);
}

namespace {
using J = nlohmann::ordered_json;

J vec(vr::Vec3 v) { return J::array({shortestNumber(v.x), shortestNumber(v.y), shortestNumber(v.z)}); }
J node(const char* path) { return J{{"node", path}}; }

J botActor(const BotDesc& b, int index) {
  J fields;
  fields["editorPlaceHolderGO"] = nullptr;
  fields["activationMode"] = "RANGE_ACTIVATED";
  fields["activationRange"] = shortestNumber(b.activationRange);
  fields["activationProb"] = "ALWAYS_ACTIVE";
  fields["activationProbRange"] = 0;
  // The bot drives itself along the vector; the actor it sits on stays put.
  fields["motionType"] = "STATIC";
  fields["motionVector"] = vec({0, 0, b.speed});
  fields["stopMotionIfBehindPlayer"] = true;
  fields["spawnMode"] = "ENEMY";
  fields["enemyType"] = "cENEMY_A";
  fields["changeLane"] = b.changeLane;
  fields["changeLaneRate"] = shortestNumber(b.changeLaneRate);
  fields["changeLaneRateRandom"] = shortestNumber(b.changeLaneRateRandom);
  fields["changeLaneMaxCount"] = b.changeLaneMaxCount;
  fields["canBeBumped"] = false;
  fields["bumpFactor"] = vec({1, 0, 1});
  char name[16];
  std::snprintf(name, sizeof(name), "Bot%02d", index);
  J n;
  n["name"] = name;
  n["tag"] = "VideoActor";
  n["position"] = vec({b.x, 0, b.z});
  n["components"] = J::array({J{{"type", "clVideoActor"}, {"fields", fields}}});
  return n;
}

}  // namespace

std::string videoResourcePath(const StageDesc& d) { return "Stages/" + d.name + ".mp4"; }

J stageTemplate(const StageDesc& d, const std::vector<Keyframe>& keys, float finishZ) {
  J kf = J::array();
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
  stage["videoPlayer"] = J{{"node", "."}, {"component", "VideoPlayer"}};
  stage["gp"] = J{{"playerMin", node("PlayerMin")},
                  {"playerMax", node("PlayerMax")},
                  {"playerMinSpeed", shortestNumber(d.playerMinSpeed)},
                  {"playerMaxSpeed", shortestNumber(d.playerMaxSpeed)},
                  {"finishLine", node("FinishLine")}};
  stage["cursor"] = node("Cursor");
  stage["clockIsManual"] = true;

  J root;
  root["name"] = d.name;
  root["components"] = J::array({J{{"type", "VideoPlayer"}, {"fields", J{{"clip", videoResourcePath(d)}}}},
                                 J{{"type", "clVideoStage"}, {"fields", stage}}});
  J children = J::array();
  children.push_back(J{{"name", "Cursor"}, {"position", vec({0, 0, 0})}});
  children.push_back(J{{"name", "PlayerMin"}, {"position", vec({-d.edgeLineX, 0, 0})}});
  children.push_back(J{{"name", "PlayerMax"}, {"position", vec({d.edgeLineX, 0, 0})}});
  children.push_back(J{{"name", "FinishLine"}, {"position", vec({0, 0, finishZ})}});
  J actors = J::array();
  for (size_t i = 0; i < d.bots.size(); ++i) actors.push_back(botActor(d.bots[i], int(i)));
  children.push_back(J{{"name", "Actors"}, {"children", actors}});
  root["children"] = children;
  return root;
}

}  // namespace stagebuild
