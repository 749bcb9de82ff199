// Fuzz target for the template loader: any content must either load or be refused with a
// message, never crash or read out of bounds; what loads must clone and be destroyed cleanly.
// The input is split at NUL bytes into templates Fuzz/T0, Fuzz/T1, ... served from memory,
// so one input can nest its own templates (chains, cycles); references to the test fixtures
// resolve against the fixture folder, which is only read. The first part is also tried as a
// layers file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/log.h"
#include "platform/scene/layers.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/templates/template_data.h"
#include "tests/platform/templates/template_test_types.h"

namespace {

constexpr int kMaxParts = 24;  // more than the longest chain of nested templates allowed

bool setUp() {
  vr::logcfg::setStderr(false);
  vr::tpltest::useFixtures();
  return true;
}

std::string partName(int i) { return "Fuzz/T" + std::to_string(i); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  (void)ready;
  vr::TemplateStore& store = vr::TemplateStore::global();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  int parts = 0;
  for (size_t from = 0; parts < kMaxParts; ++parts) {
    size_t cut = input.find('\0', from);
    bool last = cut == std::string_view::npos || parts + 1 == kMaxParts;
    store.putText(partName(parts), std::string(input.substr(from, last ? std::string_view::npos : cut - from)));
    if (last) {
      ++parts;
      break;
    }
    from = cut + 1;
  }

  for (int i = 0; i < parts; ++i) {
    std::string error;
    auto tpl = store.load(partName(i), &error);
    if (!tpl) {
      if (error.empty()) std::abort();  // a refusal always says why
      continue;
    }
    if (tpl->depth > vr::TemplateStore::kMaxNodeDepth || tpl->nesting > vr::TemplateStore::kMaxNesting) std::abort();
    vr::World world;
    vr::SceneNode* parent = world.createNode("Parent");
    std::vector<vr::SceneNode*> clones;
    if (tpl->scene) {
      clones = vr::loadScene(partName(i));
    } else {
      vr::NodeTemplate handle(partName(i));
      clones = {vr::instantiate(handle, parent), vr::instantiate(handle, parent, {1, 2, 3}, vr::Quat())};
    }
    for (vr::SceneNode* c : clones)
      if (!c) std::abort();  // a template that loaded always clones
    if (world.nodeCount() != 1 + tpl->nodes.size() * (tpl->scene ? 1 : 2)) std::abort();
    // One clone the frame's way, the rest at once.
    if (!clones.empty()) world.destroy(clones.front());
    world.endFrame();
    world.destroyImmediate(parent);
    for (vr::SceneNode* r : std::vector<vr::SceneNode*>(world.roots())) world.destroyImmediate(r);
    if (world.nodeCount() != 0) std::abort();
  }

  std::string error;
  std::string first(input.substr(0, input.find('\0')));
  if (!vr::Layers::loadText(first, "Fuzz/Layers.json", error) && error.empty()) std::abort();
  vr::Layers::reset();
  vr::tpltest::useFixtures();  // the layer the fixtures name, and an empty cache
  return 0;
}
