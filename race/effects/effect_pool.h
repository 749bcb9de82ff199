#pragma once
// Ready-made particle effects for one race, on the race engine's node. Every kind listed
// ("Particles/PAR_" + name) is loaded with the engine, so no effect template is read during
// the race, and cloned `count` times in the pool's first step, once the race is built; the
// copies wait hidden as children of the pool's node (where the race shows most effects, so
// showing one there moves nothing in the hierarchy).
// Showing an effect takes a free copy: it is placed like a fresh clone (under the parent, at a
// world position, named after the effect, the template's settings back) and starts playing
// in the next frame, as a fresh clone would; once its systems are over it comes back hidden
// instead of being destroyed. When every copy of a kind is out, one more is cloned and kept.
// Showing a free copy allocates nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class ParticleSystem;
template <class T>
class TypeBuilder;
}  // namespace vr

class clAutoDestructParticleSystem;

// One effect kind and how many copies to make with the race.
struct stPooledEffect {
  std::string name;   // the effect ("CollectCoin")
  int32_t count = 1;  // copies made at once; at least 1
  static void declareFields(vr::RecordFields<stPooledEffect>& f);
};

class clEffectPool : public vr::Behaviour {
  VR_TYPE(clEffectPool, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clEffectPool>& t);

  std::vector<stPooledEffect> effects;  // (template)

  // The pool registered last (each race engine brings its own); null when none lives.
  static clEffectPool* current() { return instance_.get(); }

  // The effect shown the way the race shows effects: from the race's pool when it has the
  // kind, else cloned from its template as before. Nothing (null) for an empty name or a
  // missing template; a missing one is no fault and is not logged.
  static vr::SceneNode* Fire(std::string_view aName, vr::SceneNode* aParent, vr::Vec3 aWorldPos);

  // Shows a copy of a listed kind under aParent (a root when null) at aWorldPos; null when the
  // kind is not listed here.
  vr::SceneNode* Show(std::string_view aName, vr::SceneNode* aParent, vr::Vec3 aWorldPos);
  // Every copy that is out comes back now, hidden and stopped.
  void ReturnAll();
  // Copies of that kind out now, and made in all.
  int32_t Showing(std::string_view aName) const;
  int32_t Made(std::string_view aName) const;

  // A copy whose systems are over; called by its clean-up behaviour. False when the copy is
  // not one of this pool's (the caller then removes it as usual).
  bool Return(const clAutoDestructParticleSystem& aFx);

 protected:
  // Loads every listed template, and registers the pool.
  void onCreate() override;
  // First step: clones the copies. Next one: hides them (left visible for a frame so that
  // their behaviours start). Then each step starts the copies shown in earlier frames.
  void onUpdate() override;
  // Copies out in another part of the scene go with the race.
  void onDestroy() override;

 private:
  // A particle system's settings its users may change at run time, as the template has them.
  struct Settings {
    vr::Ref<vr::ParticleSystem> system;
    bool looping = false;
    bool emissionEnabled = true;
    bool playOnAwake = true;
    float emissionRate = 0;
    vr::Rgba startColor;
  };
  struct Record {
    bool autoDestruct = false;
    float lifeTime = 0;
  };
  enum class eState : uint8_t { Free, Pending, Playing };
  struct Copy {
    vr::NodeRef node;
    vr::Ref<clAutoDestructParticleSystem> fx;
    std::vector<Settings> systems;
    std::vector<Record> records;
    eState state = eState::Free;
    uint64_t shownFrame = 0;
  };
  struct Kind {
    std::string name;
    std::string path;
    int32_t wanted = 1;  // copies to make
    std::vector<Copy> copies;
  };

  Kind* findKind(std::string_view aName);
  const Kind* findKind(std::string_view aName) const;
  // Clones one copy under `parent` at aWorldPos and takes its settings; null if it does not load.
  Copy* addCopy(Kind& k, vr::SceneNode* parent, vr::Vec3 aWorldPos);
  // Back to the template's settings; the systems stopped and emptied.
  void rewind(Copy& c);
  void start(Copy& c);
  void hide(Copy& c);

  static inline vr::Ref<clEffectPool> instance_;
  std::vector<Kind> kinds_;
  // Clones every copy, shown but still.
  void build();

  bool built_ = false;
  uint64_t builtFrame_ = 0;
  bool warmedUp_ = false;
  int32_t pending_ = 0;
};
