// The race director's check that the stage it builds on can be played: a race on a video that
// does not open would end the moment it starts, every time.
#include <string>

#include "core/fatal_stop.h"
#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/video/video_player_component.h"
#include "race/director/maestro.h"
#include "race/stage/video_stage.h"

namespace {

std::string clipOf(const clVideoStage& aStage) {
  const vr::VideoPlayerComponent* vp = aStage.videoPlayer.get();
  return vp ? vp->clip : std::string();
}

// Whether the stage's video plays; a stage without a player or clip plays with no frames.
bool plays(const clVideoStage& aStage, std::string* aWhy) {
  const vr::VideoPlayerComponent* vp = aStage.videoPlayer.get();
  return !vp || vp->probe(aWhy);
}

}  // namespace

clVideoStage* clMaestro::mPlayableStage(clVideoStage* aStage, bool aOfBuild) {
  std::string why;
  if (!aStage || plays(*aStage, &why)) return aStage;
  const std::string name = aStage->node().name();
  const std::string clip = clipOf(*aStage);
  vr::SceneNode* parent = aStage->node().parent();
  const vr::Vec3 position = aStage->node().position();
  const vr::Quat rotation = aStage->node().rotation();
  vr::World& w = node().world();
  w.destroy(&aStage->node());

  for (const vr::NodeTemplate& t : prefStages) {
    if (t.empty()) continue;
    vr::SceneNode* n = vr::instantiate(t, parent, position, rotation);
    clVideoStage* candidate = n ? n->getComponent<clVideoStage>() : nullptr;
    std::string candidateWhy;
    if (candidate && candidate->IsUsable() && clipOf(*candidate) != clip && plays(*candidate, &candidateWhy)) {
      vr::logLine("ERROR: clMaestro: the video of stage '" + name + "' ('" + clip + "') cannot be played: it " + why +
                  "; stage '" + n->name() + "' is raced in its place");
      if (aOfBuild) track.mKeep(n);
      return candidate;
    }
    if (candidate && !candidateWhy.empty())
      vr::logLine("ERROR: clMaestro: the video of stage '" + n->name() + "' ('" + clipOf(*candidate) +
                  "') cannot be played either: it " + candidateWhy);
    if (n) w.destroy(n);
  }
  clFatalStop::mStop("clMaestro: the video of stage '" + name + "' ('" + clip + "') cannot be played: it " + why +
                     ", and no other stage has a video that plays");
  return nullptr;
}
