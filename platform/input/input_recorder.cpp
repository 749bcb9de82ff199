/*
 * Turns events that Input reports into lines of script text as they are pushed, and joins the
 * lines into one JSON document on request. Small formatters build the pieces of a line; mouse
 * presses and releases also need the position kept from the last move. The constructor hooks the
 * recorder into Input and the destructor unhooks it, so the Input must outlive the recorder.
 */
#include "platform/input/input_recorder.h"

#include <cstdio>
#include <span>

#include "platform/base/files.h"

namespace vr {

namespace {

// Nine significant digits are enough for a float to read back as the same value: 0.1f is written
// as 0.100000001.
std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", double(v));
  return b;
}

std::string pos(Vec2 p) { return "[" + num(p.x) + ", " + num(p.y) + "]"; }

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string head(int64_t frame) { return "{ \"frame\": " + std::to_string(frame) + ", "; }

}  // namespace

InputRecorder::InputRecorder(Input& input) : input_(input) { input_.setObserver(this); }

InputRecorder::~InputRecorder() { input_.setObserver(nullptr); }

void InputRecorder::onMouseButton(int64_t frame, int button, bool down) {
  if (button != 0) return;  // scripts drive the primary button only
  lines_.push_back(head(frame) + (down ? "\"press\": " : "\"release\": ") + pos(mouse_) +
                   ", \"pointer\": \"mouse\" }");
}

void InputRecorder::onMouseMove(int64_t frame, Vec2 position) {
  mouse_ = position;
  lines_.push_back(head(frame) + "\"move\": " + pos(position) + ", \"pointer\": \"mouse\" }");
}

// Canceled is written as a release, so it replays as Ended; Began is a press and the two remaining
// phases become moves.
void InputRecorder::onTouch(int64_t frame, int fingerId, TouchPhase phase, Vec2 position) {
  const char* op = "\"move\": ";
  if (phase == TouchPhase::Began) op = "\"press\": ";
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) op = "\"release\": ";
  lines_.push_back(head(frame) + op + pos(position) + ", \"pointer\": \"touch\", \"finger\": " +
                   std::to_string(fingerId) + " }");
}

void InputRecorder::onKey(int64_t frame, Key k, bool down) {
  lines_.push_back(head(frame) + (down ? "\"keyDown\": " : "\"keyUp\": ") + quoted(keyName(k)) + " }");
}

void InputRecorder::onText(int64_t frame, std::string_view utf8) {
  if (utf8.empty()) return;
  lines_.push_back(head(frame) + "\"text\": " + quoted(utf8) + " }");
}

void InputRecorder::onPadButton(int64_t frame, PadButton b, bool down) {
  lines_.push_back(head(frame) + (down ? "\"padDown\": " : "\"padUp\": ") + quoted(padButtonName(b)) + " }");
}

void InputRecorder::onPadAxis(int64_t frame, PadAxis a, float value) {
  lines_.push_back(head(frame) + "\"padAxis\": { \"axis\": " + quoted(padAxisName(a)) + ", \"value\": " + num(value) +
                   " } }");
}

void InputRecorder::onFocus(int64_t frame, bool focused) {
  lines_.push_back(head(frame) + "\"focus\": " + (focused ? "true" : "false") + " }");
}

std::string InputRecorder::toJson() const {
  std::string out = "{ \"pointer\": \"mouse\",\n  \"events\": [\n";
  // No comma after the last line, because JSON forbids it; with nothing recorded the array is
  // empty, which ScriptedInput::parse() accepts.
  for (size_t i = 0; i < lines_.size(); ++i) out += "    " + lines_[i] + (i + 1 < lines_.size() ? ",\n" : "\n");
  return out + "  ] }\n";
}

bool InputRecorder::writeFile(const std::string& path, std::string& error) const {
  const std::string text = toJson();
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (Files::atomicWrite(path, bytes, &error)) return true;
  if (error.empty()) error = "cannot write '" + path + "'";
  return false;
}

}  // namespace vr
