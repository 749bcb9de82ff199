/*
 * Keeps a list of draw callbacks and wraps the ImGui calls they make. The host makes sure a
 * context exists, then runs the callbacks once per frame between ImGui's new frame and its render.
 * The list, the id counter and the scroll flag are plain shared state without locks, hence the
 * main-thread rule.
 */
#include "platform/render/debug_ui.h"

#include <imgui.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/render/overlay.h"

namespace vr {
namespace {
struct Entry {
  DebugUi::Id id;
  std::function<void()> draw;
};
// A function-local static is built on first use, so add() also works from another file's static
// initializer.
std::vector<Entry>& entries() {
  static std::vector<Entry> list;
  return list;
}
// Ids only count up, so removing an id twice cannot hit a later callback.
DebugUi::Id gNextId = 1;
// Carries beginScroll's choice to the matching endScroll; a nested region would overwrite it.
bool gStick = false;

// A string_view need not end in a null, which ImGui labels require. The temporary copy lives until
// the end of the calling expression.
std::string z(std::string_view s) { return std::string(s); }

// Resizing may move the string's storage, so ImGui must be given the new pointer. It also sets the
// string's length to that of the edited text.
int growString(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    auto* str = static_cast<std::string*>(data->UserData);
    str->resize(size_t(data->BufTextLen));
    data->Buf = str->data();
  }
  return 0;
}
}  // namespace

DebugUi::Id DebugUi::add(std::function<void()> draw) {
  Id id = gNextId++;
  entries().push_back({id, std::move(draw)});
  return id;
}

void DebugUi::remove(Id id) {
  auto& e = entries();
  for (auto it = e.begin(); it != e.end(); ++it)
    if (it->id == id) {
      e.erase(it);
      return;
    }
}

bool DebugUi::empty() { return entries().empty(); }

void DebugUi::setNextWindowRect(const ScreenRect& r) {
  // Screen units to display pixels: the display shows the virtual screen scaled to fit.
  ImGuiIO& io = ImGui::GetIO();
  // The scale comes from the height and the 768-unit width is centred: a 1920 x 1080 display gives
  // s of about 1.055 and ox = 555. ImGui measures y from the top, so the position below uses the
  // rectangle's upper edge.
  float s = io.DisplaySize.y / 1024.f, ox = (io.DisplaySize.x - 768.f * s) * 0.5f;
  ImGui::SetNextWindowPos(ImVec2(ox + r.x * s, (1024.f - r.y - r.h) * s), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(r.w * s, r.h * s), ImGuiCond_FirstUseEver);
}

bool DebugUi::begin(std::string_view title, bool* open) { return ImGui::Begin(z(title).c_str(), open); }
void DebugUi::end() { ImGui::End(); }
void DebugUi::text(std::string_view s) { ImGui::TextUnformatted(s.data(), s.data() + s.size()); }
bool DebugUi::button(std::string_view label) { return ImGui::Button(z(label).c_str()); }
bool DebugUi::checkbox(std::string_view label, bool& value) { return ImGui::Checkbox(z(label).c_str(), &value); }
bool DebugUi::sliderFloat(std::string_view label, float& value, float lo, float hi) {
  return ImGui::SliderFloat(z(label).c_str(), &value, lo, hi);
}

bool DebugUi::inputLine(std::string_view label, std::string& value) {
  // ImGui writes into the buffer in place and asks for more room through the callback.
  if (value.capacity() < 64) value.reserve(64);
  // The extra one is the terminating null, which capacity() does not count.
  return ImGui::InputText(z(label).c_str(), value.data(), value.capacity() + 1,
                          ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackResize, growString,
                          &value);
}

void DebugUi::sameLine() { ImGui::SameLine(); }
void DebugUi::separator() { ImGui::Separator(); }

void DebugUi::beginScroll(std::string_view id, float height, bool stickToBottom) {
  ImGui::BeginChild(z(id).c_str(), ImVec2(0, height), true);
  gStick = stickToBottom;
}

void DebugUi::endScroll() {
  // Runs before EndChild, while the scrolling region is still the current window. A user who has
  // scrolled up is below the maximum and is left there.
  if (gStick && ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
  ImGui::EndChild();
}

void DebugUi::focusNext() { ImGui::SetKeyboardFocusHere(); }

namespace detail {
// A callback added during the run waits for the next frame, and one removed before its turn is
// skipped because its id is no longer found.
void runDebugUiCallbacks() {
  // A callback may add or remove callbacks: run over a copy of the ids.
  std::vector<DebugUi::Id> ids;
  ids.reserve(entries().size());
  for (const Entry& e : entries()) ids.push_back(e.id);
  for (DebugUi::Id id : ids)
    for (const Entry& e : entries())
      if (e.id == id) {
        // The copy keeps the function alive if it removes itself. The break after the call matters
        // too, as the list may have changed and the loop's iterators may be invalid.
        auto draw = e.draw;
        draw();
        break;
      }
}

void ensureDebugUiContext() {
  if (ImGui::GetCurrentContext()) return;
  // Checks that the ImGui headers used here match the linked library in version and struct sizes.
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
}
}  // namespace detail

}  // namespace vr
