// Cloning a 50-node template with wired references, against parsing it afresh (what the cache
// saves).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "tests/support/alloc_counter.h"

namespace vr {
namespace {

namespace fs = std::filesystem;
// These counts shape the JSON that Content writes and give 1 + 7 + 7 * 6 = 50 nodes. BM_Clone50
// compares a real clone with kNodes.
constexpr int kBranches = 7;
constexpr int kLeaves = 6;
constexpr int kNodes = 1 + kBranches + kBranches * kLeaves;  // 50

class Part : public Behaviour {
  VR_TYPE(Part, Behaviour)
 public:
  float weight = 0;
  Vec3 offset;
  NodeRef owner;
  static void declare(TypeBuilder<Part>& t) {
    t.field<&Part::weight>("weight").field<&Part::offset>("offset").field<&Part::owner>("owner");
  }
};

// Sits on the template's root and holds a list of node references and a reference to a component,
// so cloning has to wire both kinds as well as the single NodeRef in each Part.
class Rig : public Behaviour {
  VR_TYPE(Rig, Behaviour)
 public:
  std::vector<NodeRef> branches;
  Ref<Part> firstPart;
  std::string label;
  static void declare(TypeBuilder<Rig>& t) {
    t.field<&Rig::branches>("branches").field<&Rig::firstPart>("firstPart").field<&Rig::label>("label");
  }
};

// Writes the template to a scratch content folder and points the store at it.
class Content {
 public:
  // Has to run before a benchmark loads "Bench/Rig50": it writes the file, registers the two
  // behaviour types named in it and only then sets the store's root.
  Content() {
    dir_ = fs::temp_directory_path() / ("vr_clone_bench_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "Bench");
    std::string branches, children;
    for (int b = 0; b < kBranches; ++b) {
      std::string bn = "Branch" + std::to_string(b);
      // Node paths start at the template's root, so "Branch3" names the same node here and in the
      // owner field of Branch3's leaves.
      branches += std::string(b ? ", " : "") + "{\"node\": \"" + bn + "\"}";
      std::string leaves;
      for (int l = 0; l < kLeaves; ++l)
        leaves += std::string(l ? ", " : "") + "{\"name\": \"Leaf" + std::to_string(l) +
                  "\", \"position\": [0, " + std::to_string(l) +
                  ", 0], \"components\": [{\"type\": \"Part\", \"fields\": {\"weight\": 0.5, "
                  "\"offset\": [1, 2, 3], \"owner\": {\"node\": \"" + bn + "\"}}}]}";
      children += std::string(b ? ", " : "") + "{\"name\": \"" + bn + "\", \"position\": [" +
                  std::to_string(b) + ", 0, 0], \"components\": [{\"type\": \"Part\", \"fields\": "
                  "{\"owner\": {\"node\": \".\"}}}], \"children\": [" + leaves + "]}";
    }
    std::string json = "{\"name\": \"Rig\", \"components\": [{\"type\": \"Rig\", \"fields\": {\"label\": "
                       "\"bench\", \"branches\": [" + branches +
                       "], \"firstPart\": {\"node\": \"Branch0/Leaf0\", \"component\": \"Part\"}}}], "
                       "\"children\": [" + children + "]}";
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before anything can load it.
    std::ofstream(dir_ / "Bench" / "Rig50.json") << json;
    TypeRegistry::global().add<Part>();
    TypeRegistry::global().add<Rig>();
    TemplateStore::global().setRoot(dir_.string());
  }
  ~Content() {
    TemplateStore::global().setRoot("");
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
};

EngineConfig bareConfig() {
  EngineConfig c;
  c.installDefaultSystems = false;
  return c;
}

void BM_Clone50(benchmark::State& state) {
  Content content;
  Engine engine(bareConfig());
  NodeTemplate t("Bench/Rig50");
  // Loads the template ahead of the loop, so the first timed clone does not pay for the parsing,
  // and shows that all 50 nodes arrive. The count works because nothing else has been created in
  // this world.
  SceneNode* probe = instantiate(t);
  if (!probe || engine.world().nodeCount() != size_t(kNodes)) return state.SkipWithError("template did not load");
  engine.world().destroyImmediate(probe);
  std::vector<SceneNode*> batch;
  // push_back runs between the two allocation readings below, so the room is made here; otherwise
  // the vector's growth would be counted as the clone's.
  batch.reserve(64);
  uint64_t allocs = 0;
  for (auto _ : state) {
    uint64_t before = vrtest::allocations();
    batch.push_back(instantiate(t, nullptr, {1, 2, 3}, Quat()));
    allocs += vrtest::allocations() - before;
    // At most 64 clones, or 3200 nodes, are alive at once. Clearing them is kept off the clock, so
    // the result is the cost of cloning alone.
    if (batch.size() == 64) {
      state.PauseTiming();
      for (SceneNode* n : batch) engine.world().destroyImmediate(n);
      batch.clear();
      engine.step();  // the frame compacts the world's step and start lists
      state.ResumeTiming();
    }
  }
  state.counters["nodes_per_second"] =
      benchmark::Counter(double(state.iterations()) * kNodes, benchmark::Counter::kIsRate);
  // A plain average over the iterations. The counter behind it covers every thread, not just this
  // one.
  state.counters["allocs_per_clone"] = double(allocs) / double(state.iterations());
}

// Unlike BM_Clone50, the clock never pauses here, so the time covers the clone, its destruction
// and a 64th of an engine step.
void BM_Clone50AndDestroy(benchmark::State& state) {
  Content content;
  Engine engine(bareConfig());
  NodeTemplate t("Bench/Rig50");
  int64_t n = 0;
  for (auto _ : state) {
    // Destroyed the ordinary way: at the end of the frame, one frame per 64 clones.
    engine.world().destroy(instantiate(t));
    // The first step comes after clone 64, so each step has 64 * 50 = 3200 nodes to remove.
    if (++n % 64 == 0) engine.step();
  }
  state.counters["nodes_per_second"] =
      benchmark::Counter(double(state.iterations()) * kNodes, benchmark::Counter::kIsRate);
}

// Reading, parsing and checking the file each time, as it would be without the cache.
void BM_Parse50(benchmark::State& state) {
  Content content;
  TemplateStore& store = TemplateStore::global();
  for (auto _ : state) {
    // Without this, load could answer from the cache after the first iteration. The clearing is
    // part of the measured time.
    store.clear();
    benchmark::DoNotOptimize(store.load("Bench/Rig50"));
  }
}

BENCHMARK(BM_Clone50);
BENCHMARK(BM_Clone50AndDestroy);
BENCHMARK(BM_Parse50);

}  // namespace
}  // namespace vr

BENCHMARK_MAIN();
