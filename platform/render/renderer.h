#pragma once
// The base of every drawn component (meshes, sprites, lines, trails). A renderer draws when it
// is enabled and its node is active, for the cameras that see the node's layer. Transparent
// things (sprites, lines, trails, text, particles, blended meshes) draw after the opaque
// meshes, by `sortingOrder` (lower first), then farthest first.
#include <memory>

#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "platform/templates/field_codec.h"

namespace vr {

class Renderer : public Component {
  VR_TYPE(Renderer, Component)

 public:
  int sortingOrder = 0;
};

// A texture field: a resource path in templates ("UI/Gold"), loaded when the template loads;
// a missing file fails the load. null is none.
template <>
struct Codec<std::shared_ptr<const Texture>> {
  using Staged = std::shared_ptr<const Texture>;
  static bool stage(const Value& v, Staged& out, StageContext& ctx) {
    out = nullptr;
    if (v.isNull()) return true;
    if (!v.isString()) return ctx.fail(std::string("expected a texture path, found ") + v.kindName()), false;
    if (v.asString().empty()) return true;
    out = TextureStore::global().get(v.asString());
    if (!out) return ctx.fail("texture '" + v.asString() + "' not found"), false;
    return true;
  }
  static void apply(const Staged& s, std::shared_ptr<const Texture>& out, CloneContext&) { out = s; }
};

}  // namespace vr
