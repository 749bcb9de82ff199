/*
 * Loads a keyframe list in two steps: staging checks and converts each element into a scratch
 * list, then applying writes that list into the destination vector. Staging stops at the first
 * element that fails and never touches the destination.
 */
#include "race/stage/stage_keyframe.h"

#include <string>

namespace vr {

bool Codec<std::vector<stStageKeyframe>>::stage(const Value& v, Staged& out, StageContext& ctx) {
  if (!v.isArray()) return ctx.fail(std::string("expected an array, found ") + v.kindName()), false;
  if (v.items().empty())
    return ctx.fail("the keyframe list is empty: a stage needs at least one keyframe"), false;
  out.clear();
  out.resize(v.items().size());
  for (size_t i = 0; i < v.items().size(); ++i) {
    // The index joins the field path while its element is staged, so the third one appears as [2].
    // The pop comes before the failure return to keep the path balanced.
    ctx.pushField("[" + std::to_string(i) + "]");
    bool ok = Codec<stStageKeyframe>::stage(v.items()[i], out[i], ctx);
    ctx.popField();
    if (!ok) return false;
  }
  return true;
}

void Codec<std::vector<stStageKeyframe>>::apply(const Staged& s, std::vector<stStageKeyframe>& out,
                                                 CloneContext& ctx) {
  out.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i) Codec<stStageKeyframe>::apply(s[i], out[i], ctx);
}

}  // namespace vr
