#pragma once
// A stage description: everything the builder needs to render one recorded drive
// and to write its stage template.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace stagebuild {

struct Rgb {
  float r = 0, g = 0, b = 0;
};

// A line painted along the road; dash 0 means solid.
struct Marking {
  float x = 0, width = 0.14f, dash = 0, gap = 0;
  Rgb color{1, 1, 1};
};

struct BotDesc {
  float x = 0, z = 0;
  float speed = 20;           // motion vector z, units per fixed 0.016 step times 62.5
  float activationRange = 45;
  bool changeLane = false;
  float changeLaneRate = 3, changeLaneRateRandom = 1;
  int changeLaneMaxCount = 0;
};

// A line of coins on the road, handed out by one spawn region when the car comes near: `count`
// coins from z on, `spacing` apart along the road, centred on x and weaving `weave` either side
// with a period of `weavePeriod` units of road (0: a straight line in a lane).
struct CoinLineDesc {
  float x = 0, z = 0;
  int count = 6;
  float spacing = 5;
  float weave = 0, weavePeriod = 40;
  float range = 60;  // the region's trigger distance (the race adds 100 to it)
};

struct CameraRig {
  float height = 2.8f, pitch = 10, behind = 11;
  float swayAmp = 0.3f, swayPeriod = 7, swayAmp2 = 0.12f, swayPeriod2 = 3.1f;
  float yawGain = 1.0f;   // fraction of the drift heading the camera turns into
  float rollGain = 0.6f;  // degrees of lean per m/s^2 of lateral acceleration
  float bobAmp = 0.02f, bobPeriod = 1.7f, pitchBob = 0.08f;
};

struct StageDesc {
  std::string name;
  std::string file;  // where it was read from
  float duration = 50;   // seconds of video at rate 1.0
  float speed = 25;      // units per second of video time
  float tolPosition = 0.02f, tolRotation = 0.2f;
  float maxKeyframeGap = 1.0f;
  CameraRig rig;
  float roadHalfWidth = 4.2f, edgeLineX = 2.8f, edgeLineWidth = 0.16f;
  Rgb asphalt{0.2f, 0.2f, 0.21f}, asphalt2{0.17f, 0.17f, 0.18f}, edgeColor{0.95f, 0.95f, 0.92f};
  std::vector<Marking> markings;
  float finishBeforeEnd = 1.0f;  // seconds of video between the finish line and the end
  float playerMinSpeed = 0.7f, playerMaxSpeed = 1.0f;
  std::vector<BotDesc> bots;
  std::vector<CoinLineDesc> coins;
  nlohmann::json look;  // sky, light, fog, ground, scenery: read by the scene and the shader
};

// Half the width a car takes on the road (wheels out to 0.95), with a little room.
constexpr float kCarHalfWidth = 1.0f;
// How far either side of the road's middle the car's centre steers (the edge markers): its
// side then runs along the painted edge line, the whole car on the road and in the picture.
inline float steerLimitX(const StageDesc& d) { return d.edgeLineX - kCarHalfWidth; }

StageDesc loadStageDesc(const std::string& path);

Rgb rgbFrom(const nlohmann::json& j, Rgb fallback);
float numFrom(const nlohmann::json& j, const char* key, float fallback);
// The member `key` of an object, or an empty object when it is missing.
const nlohmann::json& subOf(const nlohmann::json& j, const char* key);

}  // namespace stagebuild
