// Cloning templates: field values, intra-template references, placement, caching, listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/templates/template_data.h"
#include "tests/platform/templates/template_test_types.h"

namespace vr {
namespace {

namespace fs = std::filesystem;
using tpltest::TestRig;
using tpltest::TestSensor;

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TemplateCloneTest : public ::testing::Test {
 protected:
  // The template store and the layer table are global, so the fixture points them at the test
  // content first and empties both afterwards. A test that sets another root needs no cleanup of
  // its own.
  void SetUp() override { tpltest::useFixtures(); }
  void TearDown() override {
    TemplateStore::global().setRoot("");
    Layers::reset();
  }
  static EngineConfig cfg() {
    EngineConfig c;
    c.installDefaultSystems = false;
    return c;
  }
};

TEST_F(TemplateCloneTest, FieldsAndNodeRecordsAreApplied) {
  Engine e(cfg());
  // instantiate is not handed a world, so the engine has to be alive before the call; that is why
  // e comes first although this test never names it again.
  SceneNode* root = instantiate(NodeTemplate("Cars/Racer"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Racer");
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->layer(), 9);
  expectNear(root->localPosition(), {1, 0, 2});
  // Rotations are compared by the angle between them and not by components, since q and -q are the
  // same rotation.
  EXPECT_LT(Quat::angle(root->localRotation(), Quat::euler(0, 90, 0)), 1e-3f);
  ASSERT_NE(root->find("Body/WheelFR"), nullptr);
  EXPECT_FALSE(root->find("Body/WheelFR")->activeSelf());
  EXPECT_TRUE(root->find("Body/WheelFL")->activeInHierarchy());

  auto* rig = root->getComponent<TestRig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_FLOAT_EQ(rig->speed, 3.5f);
  // A double has 53 significant bits, so 9223372036854775807 read through one would round up to 2
  // to the power 63 and no longer fit.
  EXPECT_EQ(rig->serial, INT64_MAX);  // exact, not through a double
  EXPECT_EQ(rig->lanes, (std::vector<int>{-1, 0, 1}));
  EXPECT_EQ(rig->tint, Rgba(1, 0.5f, 0, 1));
  EXPECT_EQ(rig->mode, tpltest::RigMode::Sprint);
  ASSERT_EQ(rig->gears.size(), 2u);
  EXPECT_FLOAT_EQ(rig->gears[1].ratio, 1.25f);
  EXPECT_EQ(rig->gears[1].teeth, 18);
  EXPECT_EQ(rig->exhaust.path(), "Effects/Puff");
  // The exhaust field holds a template and not a node: nothing is cloned for it until the test
  // instantiates it, here under the racer's root.
  SceneNode* puff = instantiate(rig->exhaust, root);
  ASSERT_NE(puff, nullptr);
  expectNear(puff->localScale(), {0.5f, 0.5f, 0.5f});
}

// References inside a template are paths, and they must be resolved anew for each clone. Comparing
// with find on the same root catches a clone that points into its sibling or into shared data.
TEST_F(TemplateCloneTest, EachCloneReferencesItsOwnNodesAndComponents) {
  Engine e(cfg());
  NodeTemplate t("Cars/Racer");
  SceneNode* a = instantiate(t);
  SceneNode* b = instantiate(t);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a, b);
  for (SceneNode* root : {a, b}) {
    SCOPED_TRACE(root == a ? "first clone" : "second clone");
    auto* rig = root->getComponent<TestRig>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->body.get(), root->find("Body"));
    EXPECT_EQ(rig->frontLeft.get(), root->find("Body/WheelFL"));
    std::vector<TestSensor*> sensors;
    root->find("Sensor")->getComponents(sensors);
    ASSERT_EQ(sensors.size(), 2u);
    EXPECT_EQ(rig->sensor.get(), sensors[0]);  // the first of the named type on that node
    EXPECT_EQ(sensors[0]->owner.get(), root);  // "." is the clone's root
    EXPECT_EQ(sensors[1]->owner.get(), root->find("Body/WheelFR"));
    // onCreate ran once the whole clone was wired.
    EXPECT_EQ(rig->bodyAtCreate, "Body");
    // The rig read this range from the sensor during its own onCreate. Getting 12 means that the
    // fields of a component on another node were already applied, and the reference to it set,
    // before the first onCreate.
    EXPECT_FLOAT_EQ(rig->sensorRangeAtCreate, 12.f);
  }
  EXPECT_NE(a->getComponent<TestRig>()->sensor.get(), b->getComponent<TestRig>()->sensor.get());
}

// Of the two sensors on this node the second is disabled in the template. It still gets onCreate,
// with its range of 4 already set, but no onEnable.
TEST_F(TemplateCloneTest, DisabledComponentIsCreatedAfterItsFieldsButNotEnabled) {
  Engine e(cfg());
  SceneNode* root = instantiate(NodeTemplate("Cars/Racer"));
  ASSERT_NE(root, nullptr);
  std::vector<TestSensor*> sensors;
  root->find("Sensor")->getComponents(sensors);
  ASSERT_EQ(sensors.size(), 2u);
  EXPECT_EQ(sensors[0]->creates, 1);
  EXPECT_EQ(sensors[0]->enables, 1);
  EXPECT_FALSE(sensors[1]->enabled());
  EXPECT_EQ(sensors[1]->creates, 1);
  EXPECT_FLOAT_EQ(sensors[1]->rangeAtCreate, 4.f);
  EXPECT_EQ(sensors[1]->enables, 0);
  // Switching it on later runs the one hook it missed: enables goes from 0 to 1 and creates stays
  // at 1.
  sensors[1]->setEnabled(true);
  EXPECT_EQ(sensors[1]->creates, 1);
  EXPECT_EQ(sensors[1]->enables, 1);
}

TEST_F(TemplateCloneTest, InstantiateHonoursParentPositionAndRotation) {
  Engine e(cfg());
  SceneNode* track = e.world().createNode("Track");
  // The parent is moved, turned and scaled, so that world and local values differ and a mix-up of
  // the two cannot pass.
  track->setLocalPosition({10, 0, -4});
  track->setLocalEulerAngles({0, 90, 0});
  track->setLocalScale({2, 2, 2});
  NodeTemplate t("Cars/Racer");

  Quat rot = Quat::euler(10, 30, 0);
  SceneNode* placed = instantiate(t, track, {3, 1, 7}, rot);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->parent(), track);
  EXPECT_EQ(track->childCount(), 1u);
  // A placement is given in world space: the root ends up at 3, 1, 7 whatever the parent's
  // transform is, and does not take these numbers as an offset from the track.
  expectNear(placed->position(), {3, 1, 7});
  EXPECT_LT(Quat::angle(placed->rotation(), rot), 0.01f);
  // Children keep their local offsets below the placed root.
  expectNear(placed->find("Body")->position(), placed->transformPoint({0, 0.5f, 0}));

  // Without a placement the root keeps the template's local position and rotation.
  SceneNode* local = instantiate(t, track);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->parent(), track);
  expectNear(local->localPosition(), {1, 0, 2});
  EXPECT_LT(Quat::angle(local->localRotation(), Quat::euler(0, 90, 0)), 1e-3f);

  // A null parent is allowed and puts the clone at the top level, where world and local position
  // are the same.
  SceneNode* rootLevel = instantiate(t, nullptr, {0, 0, 50}, Quat());
  ASSERT_NE(rootLevel, nullptr);
  EXPECT_EQ(rootLevel->parent(), nullptr);
  expectNear(rootLevel->position(), {0, 0, 50});
}

// A copy of the fixtures that the test may change on disk.
class ScratchContent {
 public:
  // The process id keeps test programs that run side by side apart, and the counter does the same
  // for several copies in one process. Process ids come round again, so a folder left by an
  // earlier run is removed before the copy.
  ScratchContent() {
    static int counter = 0;
    dir_ = fs::temp_directory_path() /
           ("vr_templates_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::copy(tpltest::fixtureRoot(), dir_, fs::copy_options::recursive);
  }
  ~ScratchContent() {
    std::error_code ec;
    // The overload with an error code is used because a destructor must not throw; a failed
    // removal is ignored.
    fs::remove_all(dir_, ec);
  }
  std::string root() const { return dir_.string(); }
  void write(const std::string& rel, const std::string& text) const {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the caller goes on. It does not create folders: the one in rel must already be in the
    // fixtures.
    std::ofstream(dir_ / rel, std::ios::binary | std::ios::trunc) << text;
  }

 private:
  fs::path dir_;
};

TEST_F(TemplateCloneTest, TemplateIsParsedOnceAndCached) {
  ScratchContent content;
  // Points the store at the copy, so that breaking a file later does not touch the shared
  // fixtures.
  tpltest::useFixtures(content.root());
  Engine e(cfg());
  TemplateStore& store = TemplateStore::global();
  auto first = store.load("Cars/Racer");
  ASSERT_NE(first, nullptr);
  // The file changes (and breaks) on disk; the cached parse is what later loads and clones use.
  content.write("Cars/Racer.json", "{ \"name\": \"Changed\", ");
  LogCapture log;
  // Equal pointers mean the very same parsed template, not an equal one read again.
  EXPECT_EQ(store.load("Cars/Racer"), first);
  SceneNode* clone = instantiate(NodeTemplate("Cars/Racer"));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "Racer");
  EXPECT_TRUE(log.lines().empty());
  // Only a fresh cache reads the file again.
  store.clear();
  std::string error;
  // The broken text was there all along; the error appears now because clear dropped the parse
  // that hid it.
  EXPECT_EQ(store.load("Cars/Racer", &error), nullptr);
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

TEST_F(TemplateCloneTest, ExistsAnswersFromWhatLoadedAndAsksTheDiskForTheRest) {
  ScratchContent content;
  tpltest::useFixtures(content.root());
  Engine e(cfg());
  TemplateStore& store = TemplateStore::global();
  LogCapture log;
  ASSERT_NE(store.load("Cars/Racer"), nullptr);
  // Loaded, it can be cloned whatever the disk says since: exists agrees with that.
  fs::remove(fs::path(content.root()) / "Cars/Racer.json");
  // The file is gone, so true can come only from the loaded template, and the clone made on the
  // next line bears it out.
  EXPECT_TRUE(store.exists("Cars/Racer"));
  EXPECT_NE(instantiate(NodeTemplate("Cars/Racer")), nullptr);
  // A failed load is not remembered as "missing": a file that appears later is found.
  EXPECT_FALSE(store.exists("Cars/Later"));
  // The failed load comes before the file is written, so a store that kept the failure would still
  // answer false two lines below.
  EXPECT_EQ(store.load("Cars/Later"), nullptr);
  content.write("Cars/Later.json", "{ \"name\": \"Later\" }");
  EXPECT_TRUE(store.exists("Cars/Later"));
  store.putText("Given/Text", "{ \"name\": \"Given\" }");
  EXPECT_TRUE(store.exists("Given/Text"));
  // A name that climbs out of the content folder does not count as existing.
  EXPECT_FALSE(store.exists("../Cars/Racer"));
  // Another content folder forgets what was loaded from the old one.
  store.setRoot(content.root() + "/Effects");
  // Cars/Racer was loaded and answered true before; it gives false now because the change of root
  // dropped the cache and the new folder has no such file.
  EXPECT_FALSE(store.exists("Cars/Racer"));
}

TEST_F(TemplateCloneTest, FolderListingIsSortedAndSkipsOtherFiles) {
  TemplateStore& store = TemplateStore::global();
  // Names keep their folder but lose the extension, so each can be passed to load as it stands.
  // Deep is not among them: a listing does not go down into subfolders.
  std::vector<std::string> want = {"Effects/Boom", "Effects/Flash", "Effects/Puff", "Effects/smoke"};
  EXPECT_EQ(store.listFolder("Effects"), want);
  // Asked twice, so that a remembered listing has to equal the first one.
  EXPECT_EQ(store.listFolder("Effects"), want);
  EXPECT_EQ(store.listFolder("Effects/Nested"), (std::vector<std::string>{"Effects/Nested/Deep"}));
  EXPECT_TRUE(store.listFolder("NoSuchFolder").empty());
  auto texts = store.listFiles("Effects", {".txt"});
  ASSERT_EQ(texts.size(), 1u);
  // listFiles returns file paths with their extension, unlike listFolder, so just the last part is
  // compared.
  EXPECT_EQ(fs::path(texts[0]).filename(), "readme.txt");
}

TEST_F(TemplateCloneTest, ListingNeverLeavesTheContentFolder) {
  TemplateStore& store = TemplateStore::global();
  // With Effects as the root, "../Cars" is a real folder holding templates. An empty answer
  // therefore means that the path was refused, not that nothing was there.
  store.setRoot(tpltest::fixtureRoot() + "/Effects");
  LogCapture log;
  EXPECT_TRUE(store.listFolder("..").empty());
  EXPECT_TRUE(store.listFolder("../Cars").empty());
  EXPECT_TRUE(store.listFiles("/", {".json"}).empty());
  // One line for each of the three calls: a refused path is reported, not passed off as an empty
  // folder.
  EXPECT_EQ(log.count("is not a resource folder"), 3);
}

}  // namespace
}  // namespace vr
