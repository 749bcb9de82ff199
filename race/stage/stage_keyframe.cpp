/*
 * Loads a keyframe list in two passes: stage checks and parses each entry, and apply copies the
 * staged entries into the component. An empty or unordered list is refused in stage, so apply has
 * no checks of its own. Field names are pushed and popped around each entry so that an error
 * carries its index.
 */
#include "race/stage/stage_keyframe.h"

#include <sstream>
#include <string>

namespace vr {

bool Codec<std::vector<stStageKeyframe>>::stage(const Value& v, Staged& out, StageContext& ctx) {
  if (!v.isArray()) return ctx.fail(std::string("expected an array, found ") + v.kindName()), false;
  if (v.items().empty())
    return ctx.fail("the keyframe list is empty: a stage needs at least one keyframe"), false;
  out.clear();
  out.resize(v.items().size());
  double before = 0;
  for (size_t i = 0; i < v.items().size(); ++i) {
    ctx.pushField("[" + std::to_string(i) + "]");
    bool ok = Codec<stStageKeyframe>::stage(v.items()[i], out[i], ctx);
    // An entry without keyframeTime counts as 0, so times 0, 4, absent fail at the third. Equal
    // times pass.
    const Value* time = ok ? v.items()[i].find("keyframeTime") : nullptr;
    const double t = time && time->isNumber() ? time->asNumber() : 0;
    if (ok && t < before) {
      ctx.pushField("keyframeTime");
      std::ostringstream o;
      o << t << " is before the previous keyframe's time (" << before << ")";
      ctx.fail(o.str());
      ctx.popField();
      ok = false;
    }
    before = t;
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
