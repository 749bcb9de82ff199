// Reading an input script from its JSON form (see scripted_input.h).
#include <cmath>

#include "platform/base/files.h"
#include "platform/input/scripted_input.h"
#include "platform/templates/value.h"

namespace vr {
namespace {

// Frame numbers beyond this are surely typos (over 100 days at 60 fps).
constexpr int64_t kMaxFrame = int64_t(1) << 29;

// Checks the JSON of one event after another and turns it into builder calls on a ScriptedInput. A
// failed check writes its message to the caller's `error` and returns false, and the first failure
// ends the whole parse. `index` counts events from 0, so a mistake in the third one reads "event
// 2: ...".
struct Reader {
  std::string& error;
  size_t index = 0;

  bool fail(const std::string& what) {
    error = "event " + std::to_string(index) + ": " + what;
    return false;
  }
  bool vec2(const Value& v, const char* key, Vec2& out) {
    if (!v.isArray() || v.items().size() != 2 || !v.items()[0].isNumber() || !v.items()[1].isNumber())
      return fail(std::string("\"") + key + "\" must be [x, y]");
    double x = v.items()[0].asNumber(), y = v.items()[1].asNumber();
    // The bound is checked on the double, before the cast to float; up to 1e7 a float still holds
    // whole numbers exactly.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e7 || std::fabs(y) > 1e7)
      return fail(std::string("\"") + key + "\" is out of range");
    out = {float(x), float(y)};
    return true;
  }
  bool integer(const Value* v, const char* key, int64_t lo, int64_t hi, int64_t& out) {
    // A missing key arrives as null and gets the same message as a wrong type or a value out of
    // range. Both bounds are included.
    if (!v || !v->isInteger() || v->asInt() < lo || v->asInt() > hi)
      return fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) +
                  " to " + std::to_string(hi));
    out = v->asInt();
    return true;
  }
  bool pointer(const Value& v, PointerKind& out) {
    if (v.isString() && v.asString() == "mouse") return out = PointerKind::Mouse, true;
    if (v.isString() && v.asString() == "touch") return out = PointerKind::Touch, true;
    return fail("\"pointer\" must be \"mouse\" or \"touch\"");
  }
  bool key(const Value& v, const char* name, Key& out) {
    // The name "Unknown" fails like any unlisted word, because Key::Unknown doubles as the failure
    // result.
    out = v.isString() ? keyFromName(v.asString()) : Key::Unknown;
    if (out == Key::Unknown)
      return fail(std::string("\"") + name + "\" must name a key (\"Escape\", \"A\", \"Num1\", ...)");
    return true;
  }

  bool padButton(const Value& v, const char* name, PadButton& out) {
    std::optional<PadButton> b = v.isString() ? padButtonFromName(v.asString()) : std::nullopt;
    if (!b) return fail(std::string("\"") + name + "\" must name a pad button (\"A\", \"B\", \"Start\", \"DPadUp\", ...)");
    out = *b;
    return true;
  }
  bool padAxis(const Value& v, PadAxis& axis, float& value) {
    const Value* a = v.isObject() ? v.find("axis") : nullptr;
    const Value* n = v.isObject() ? v.find("value") : nullptr;
    std::optional<PadAxis> which = a && a->isString() ? padAxisFromName(a->asString()) : std::nullopt;
    // With both keys found, a member count other than two means an extra key, which is refused.
    // The range is -1 to 1 for triggers too; pushPadAxis() clamps to the axis's own range when the
    // event is fed.
    if (!which || !n || !n->isNumber() || v.members().size() != 2 || !std::isfinite(n->asNumber()) ||
        std::fabs(n->asNumber()) > 1)
      return fail("\"padAxis\" must be {\"axis\": \"LeftX\" (or LeftY, RightX, RightY, TriggerLeft, "
                  "TriggerRight), \"value\": -1 to 1}");
    axis = *which;
    value = float(n->asNumber());
    return true;
  }

  // One event into `script`; the script's pointer is the default.
  bool event(const Value& e, ScriptedInput& script, PointerKind defaultPointer) {
    if (!e.isObject()) return fail("must be an object");
    int64_t frame = 0, finger = 0;
    if (!integer(e.find("frame"), "frame", 0, kMaxFrame, frame)) return false;
    PointerKind pk = defaultPointer;
    const Value* action = nullptr;
    std::string actionName;
    // Keys may come in any order, so the loop only notes the action; it is carried out afterwards,
    // once frame, finger and pointer are known. `action` points into `e`, which outlives this
    // call.
    for (const auto& [k, v] : e.members()) {
      if (k == "frame") continue;
      if (k == "finger") {
        if (!integer(&v, "finger", 0, 1000, finger)) return false;
      } else if (k == "pointer") {
        if (!pointer(v, pk)) return false;
      } else if (k == "press" || k == "move" || k == "release" || k == "drag" || k == "tap" ||
                 k == "key" || k == "keyDown" || k == "keyUp" || k == "text" || k == "quit" ||
                 k == "pad" || k == "padDown" || k == "padUp" || k == "padAxis" || k == "focus") {
        if (action) return fail("has both \"" + actionName + "\" and \"" + k + "\"");
        action = &v;
        actionName = k;
      } else {
        return fail("unknown key \"" + k + "\"");
      }
    }
    if (!action) return fail("needs one action (press, move, release, drag, tap, key, keyDown, keyUp, text, pad, padDown, padUp, padAxis, focus, quit)");
    // Set for every event, even to the default, so an override in one event does not carry over to
    // the next.
    script.usePointer(pk);
    int f = int(finger);
    const Value& v = *action;
    Vec2 p;
    Key k;
    if (actionName == "press") {
      if (!vec2(v, "press", p)) return false;
      script.press(frame, p, f);
    } else if (actionName == "move") {
      if (!vec2(v, "move", p)) return false;
      script.moveTo(frame, p, f);
    } else if (actionName == "tap") {
      if (!vec2(v, "tap", p)) return false;
      script.tap(frame, p, f);
    } else if (actionName == "release") {
      // Only true means "where it last was"; false goes on to vec2() and is refused there.
      if (v.isBool() && v.asBool()) {
        script.release(frame, f);
      } else {
        if (!vec2(v, "release", p)) return false;
        script.releaseAt(frame, p, f);
      }
    } else if (actionName == "drag") {
      if (!v.isObject()) return fail("\"drag\" must be {\"from\": [x, y], \"to\": [x, y], \"frames\": n}");
      Vec2 from, to;
      int64_t frames = 0;
      const Value* fv = v.find("from");
      const Value* tv = v.find("to");
      if (!fv || !vec2(*fv, "from", from) || !tv || !vec2(*tv, "to", to)) {
        // vec2() has already written a message if a position was malformed, so an empty error
        // means a key was missing. This relies on parse() clearing error at the start and stopping
        // at the first failure.
        if (error.empty()) fail("\"drag\" needs \"from\" and \"to\"");
        return false;
      }
      // The upper bound limits memory, as drag() adds one event per frame. Unlike drag() itself,
      // the JSON form refuses 0.
      if (!integer(v.find("frames"), "frames", 1, 100000, frames)) return false;
      // All three keys were found above, so any other count means an extra key.
      if (v.members().size() != 3) return fail("\"drag\" takes only \"from\", \"to\" and \"frames\"");
      script.drag(frame, from, to, int(frames), f);
    } else if (actionName == "key" || actionName == "keyDown" || actionName == "keyUp") {
      if (!key(v, actionName.c_str(), k)) return false;
      if (actionName == "key") script.keyTap(frame, k);
      if (actionName == "keyDown") script.keyDown(frame, k);
      if (actionName == "keyUp") script.keyUp(frame, k);
    } else if (actionName == "pad" || actionName == "padDown" || actionName == "padUp") {
      PadButton b;
      if (!padButton(v, actionName.c_str(), b)) return false;
      if (actionName == "pad") script.padTap(frame, b);
      if (actionName == "padDown") script.padDown(frame, b);
      if (actionName == "padUp") script.padUp(frame, b);
    } else if (actionName == "padAxis") {
      PadAxis a;
      float value = 0;
      if (!padAxis(v, a, value)) return false;
      script.padAxis(frame, a, value);
    } else if (actionName == "focus") {
      if (!v.isBool()) return fail("\"focus\" must be true or false");
      script.focus(frame, v.asBool());
    } else if (actionName == "text") {
      if (!v.isString()) return fail("\"text\" must be a string");
      script.text(frame, v.asString());
    } else {  // quit
      if (!v.isBool() || !v.asBool()) return fail("\"quit\" must be true");
      script.quit(frame);
    }
    return true;
  }
};

}  // namespace

bool ScriptedInput::parse(std::string_view json, std::string& error) {
  error.clear();
  Value root;
  std::string parseError;
  if (!Value::parse(json, root, parseError)) return error = "not valid JSON: " + parseError, false;
  if (!root.isObject()) return error = "the script must be a JSON object", false;
  PointerKind pk = PointerKind::Mouse;
  const Value* events = nullptr;
  Reader r{error};
  for (const auto& [k, v] : root.members()) {
    if (k == "pointer") {
      // pointer() has put "event 0: " in front of its message, but this key belongs to the whole
      // script, so the text is replaced.
      if (!r.pointer(v, pk)) return error = "\"pointer\" must be \"mouse\" or \"touch\"", false;
    } else if (k == "events") {
      events = &v;
    } else {
      return error = "unknown key \"" + k + "\" (expected \"pointer\" and \"events\")", false;
    }
  }
  if (!events || !events->isArray()) return error = "\"events\" must be an array", false;

  // Events go into a separate script, so a failure halfway leaves this one untouched. They are
  // read only after the loop above, so a "pointer" written after "events" still applies to them.
  ScriptedInput built(pk);
  for (const Value& e : events->items()) {
    if (!r.event(e, built, pk)) return false;
    ++r.index;
  }
  // The last event may have overridden the pointer, so the script's default is restored for later
  // builder calls. The assignment below also replaces the playback state, but InputSystem's frame
  // count for this source goes on: after a parse in mid-run, events for past frames are all pushed
  // at the next feed.
  built.usePointer(pk);
  *this = std::move(built);
  return true;
}

bool ScriptedInput::loadFile(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string readError;
  // Asks for one byte more than is allowed, so that a file of exactly kMaxFileBytes can be told
  // from a longer one below.
  if (!Files::readAll(path, bytes, &readError, kMaxFileBytes + 1)) {
    error = "cannot read input script '" + path + "': " + readError;
    return false;
  }
  if (bytes.size() > kMaxFileBytes) {
    error = "input script '" + path + "' is over " + std::to_string(kMaxFileBytes) + " bytes";
    return false;
  }
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!parse(text, error)) {
    // The right side is built before the assignment, so the parser's message is kept behind the
    // path.
    error = "input script '" + path + "': " + error;
    return false;
  }
  return true;
}

}  // namespace vr
