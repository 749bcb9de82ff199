// Fuzz target for the template loader: any file content must either load or be refused with
// a message, never crash or read out of bounds; what loads must clone and be destroyed cleanly.
// Runs against a copy of the test fixtures, so references to other templates resolve.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/log.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "tests/platform/templates/template_test_types.h"

namespace fs = std::filesystem;

namespace {

std::string setUp() {
  char pattern[] = "/tmp/vr-templates-fuzz-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) std::abort();
  const fs::path root(dir);
  fs::copy(vr::tpltest::fixtureRoot(), root, fs::copy_options::recursive);
  fs::create_directories(root / "Fuzz");
  vr::logcfg::setStderr(false);
  vr::tpltest::useFixtures(root.string());
  return root.string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string root = setUp();
  {
    std::ofstream out(root + "/Fuzz/Input.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  vr::TemplateStore::global().clear();
  std::string error;
  auto tpl = vr::TemplateStore::global().load("Fuzz/Input", &error);
  if (!tpl) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  vr::World world;
  vr::SceneNode* parent = world.createNode("Parent");
  vr::NodeTemplate handle("Fuzz/Input");
  vr::SceneNode* a = vr::instantiate(handle, parent);
  vr::SceneNode* b = vr::instantiate(handle, parent);
  if (!a || !b) std::abort();  // a template that loaded always clones
  world.destroyImmediate(parent);
  return 0;
}
