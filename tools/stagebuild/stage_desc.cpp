/*
 * Turns a stage's JSON file into a StageDesc. Each optional value is read with the field's own
 * initial value as the fallback, so the defaults live in the struct and a missing section leaves
 * them untouched. Name, duration and speed have no fallback and must be present. Road geometry and
 * coin lines are checked as soon as they are read, and a bad one throws, so the caller never gets
 * a half-filled description.
 */
#include "tools/stagebuild/stage_desc.h"

#include <fstream>
#include <stdexcept>

namespace stagebuild {

// Elements past the third are ignored and values are not clamped; an element that is not a number
// throws instead of falling back.
Rgb rgbFrom(const nlohmann::json& j, Rgb fallback) {
  if (!j.is_array() || j.size() < 3) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Only an absent key, or a `j` that is not an object, gives the fallback. A key that is present
// with null or a string makes get throw, so a mistyped value is noticed.
float numFrom(const nlohmann::json& j, const char* key, float fallback) {
  if (!j.is_object() || !j.contains(key)) return fallback;
  return j.at(key).get<float>();
}

// The result refers into `j` or to the shared static object, so `j` must outlive it.
const nlohmann::json& subOf(const nlohmann::json& j, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  return j.is_object() && j.contains(key) ? j.at(key) : empty;
}

namespace {
const nlohmann::json& sub(const nlohmann::json& j, const char* key) { return subOf(j, key); }
}  // namespace

StageDesc loadStageDesc(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  nlohmann::json j = nlohmann::json::parse(in);
  StageDesc d;
  d.file = path;
  d.name = j.at("name").get<std::string>();
  d.duration = j.at("duration").get<float>();
  d.speed = j.at("speed").get<float>();
  const auto& tol = sub(j, "tolerance");
  d.tolPosition = numFrom(tol, "position", d.tolPosition);
  d.tolRotation = numFrom(tol, "rotationDeg", d.tolRotation);
  d.maxKeyframeGap = numFrom(j, "maxKeyframeGap", d.maxKeyframeGap);

  const auto& c = sub(j, "camera");
  CameraRig& r = d.rig;
  r.height = numFrom(c, "height", r.height);
  r.pitch = numFrom(c, "pitch", r.pitch);
  r.behind = numFrom(c, "behind", r.behind);
  r.swayAmp = numFrom(c, "swayAmplitude", r.swayAmp);
  r.swayPeriod = numFrom(c, "swayPeriod", r.swayPeriod);
  r.swayAmp2 = numFrom(c, "swayAmplitude2", r.swayAmp2);
  r.swayPeriod2 = numFrom(c, "swayPeriod2", r.swayPeriod2);
  r.yawGain = numFrom(c, "yawGain", r.yawGain);
  r.rollGain = numFrom(c, "rollGain", r.rollGain);
  r.bobAmp = numFrom(c, "bobAmplitude", r.bobAmp);
  r.bobPeriod = numFrom(c, "bobPeriod", r.bobPeriod);
  r.pitchBob = numFrom(c, "pitchBob", r.pitchBob);

  const auto& road = sub(j, "road");
  // The file gives the full width and the struct keeps half. The default is doubled first so that
  // it survives the halving: 4.2 becomes 8.4 and then 4.2 again.
  d.roadHalfWidth = numFrom(road, "width", d.roadHalfWidth * 2) * 0.5f;
  d.edgeLineX = numFrom(road, "edgeLineX", d.edgeLineX);
  d.edgeLineWidth = numFrom(road, "edgeLineWidth", d.edgeLineWidth);
  d.asphalt = rgbFrom(sub(road, "asphalt"), d.asphalt);
  d.asphalt2 = rgbFrom(sub(road, "asphalt2"), d.asphalt2);
  d.edgeColor = rgbFrom(sub(road, "edgeColor"), d.edgeColor);
  if (road.contains("markings")) {
    for (const auto& m : road.at("markings")) {
      Marking mk;
      mk.x = numFrom(m, "x", 0);
      mk.width = numFrom(m, "width", mk.width);
      mk.dash = numFrom(m, "dash", 0);
      mk.gap = numFrom(m, "gap", 0);
      mk.color = rgbFrom(sub(m, "color"), mk.color);
      d.markings.push_back(mk);
    }
  }
  // The line's whole width is counted outward from edgeLineX: by default 2.8 + 0.16 = 2.96, within
  // the half width of 4.2.
  if (d.edgeLineX <= 0 || d.edgeLineX + d.edgeLineWidth > d.roadHalfWidth)
    throw std::runtime_error(path + ": the edge lines must lie on the road");
  // The limit is edgeLineX minus 1, so edgeLineX must be at least 2; the default 2.8 leaves 1.8 to
  // either side.
  if (steerLimitX(d) < kCarHalfWidth)
    throw std::runtime_error(path + ": the edge lines leave a car too little room to steer");

  const auto& fin = sub(j, "finish");
  d.finishBeforeEnd = numFrom(fin, "beforeEnd", d.finishBeforeEnd);
  const auto& pl = sub(j, "player");
  d.playerMinSpeed = numFrom(pl, "minSpeed", d.playerMinSpeed);
  d.playerMaxSpeed = numFrom(pl, "maxSpeed", d.playerMaxSpeed);
  if (j.contains("bots")) {
    for (const auto& b : j.at("bots")) {
      BotDesc bd;
      bd.x = numFrom(b, "x", 0);
      bd.z = numFrom(b, "z", 0);
      bd.speed = numFrom(b, "speed", bd.speed);
      bd.activationRange = numFrom(b, "activationRange", bd.activationRange);
      // Unlike numFrom, value throws when the entry is not an object.
      bd.changeLane = b.value("changeLane", false);
      bd.changeLaneRate = numFrom(b, "changeLaneRate", bd.changeLaneRate);
      bd.changeLaneRateRandom = numFrom(b, "changeLaneRateRandom", bd.changeLaneRateRandom);
      bd.changeLaneMaxCount = b.value("changeLaneMaxCount", 0);
      d.bots.push_back(bd);
    }
  }
  if (j.contains("coins")) {
    for (const auto& c : j.at("coins")) {
      CoinLineDesc cl;
      cl.x = numFrom(c, "x", 0);
      cl.z = numFrom(c, "z", 0);
      cl.count = c.value("count", cl.count);
      cl.spacing = numFrom(c, "spacing", cl.spacing);
      cl.weave = numFrom(c, "weave", cl.weave);
      cl.weavePeriod = numFrom(c, "weavePeriod", cl.weavePeriod);
      cl.range = numFrom(c, "range", cl.range);
      // The period matters only to a weaving line, so a straight one may leave it at 0. The
      // template places a line's region at its first coin, hence the count of at least 1.
      if (cl.count < 1 || cl.spacing <= 0 || (cl.weave != 0 && cl.weavePeriod <= 0))
        throw std::runtime_error(path + ": a coin line needs a count of 1 or more, a positive spacing and, when it "
                                        "weaves, a positive weavePeriod");
      d.coins.push_back(cl);
    }
  }
  // The whole document is copied, including the parts already read above, so it stays valid after
  // `j` is gone.
  d.look = j;
  return d;
}

}  // namespace stagebuild
