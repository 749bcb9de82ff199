#pragma once
// Materials: a shading model, named colour and float parameters, a main texture and a blend
// mode. Renderers share a material by pointer, so changing a shared material ("_Color" of the
// floor) changes every renderer that uses it. Parameters the shaders read:
//   "_Color"        colour multiplied into every model (default white)
//   "_TopColor", "_BottomColor", "_Ratio"   Gradient: bottom colour at the mesh's bottom edge
//                   (uv.y = 0) blending to the top colour at uv.y = _Ratio (default 1)
//   main texture    multiplied in (uv of the mesh)
//
// In templates a material field is either a resource path, shared by every user:
//   "material": "Materials/Floor"            (content/Materials/Floor.json)
// or an inline material, one copy per clone:
//   "material": { "shader": "Lit", "color": [1, 0, 0], "texture": "Tex/Road",
//                 "blend": "Opaque", "floats": { "_Ratio": 0.5 }, "colors": { "_TopColor": [0, 0, 1] } }
// The file of a resource path holds the same object.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/color.h"
#include "platform/templates/field_codec.h"

namespace vr {

class Texture;

class Material {
 public:
  enum class Shader { Lit, Unlit, Gradient };
  enum class Blend { Opaque, Alpha, Additive };

  Shader shader = Shader::Lit;
  Blend blend = Blend::Opaque;

  // "_Color"; white when not set.
  Rgba color() const { return getColor("_Color", Rgba::white()); }
  void setColor(Rgba c) { setColor("_Color", c); }
  void setColor(std::string_view name, Rgba c);
  Rgba getColor(std::string_view name, Rgba fallback = Rgba::white()) const;
  bool hasColor(std::string_view name) const;
  void setFloat(std::string_view name, float v);
  float getFloat(std::string_view name, float fallback = 0.f) const;
  bool hasFloat(std::string_view name) const;

  // The main texture; null draws the colour alone.
  std::shared_ptr<const Texture> mainTexture;
  // Drawn after the opaque geometry, without writing depth.
  bool transparent() const { return blend != Blend::Opaque; }

  const std::vector<std::pair<std::string, Rgba>>& colors() const { return colors_; }
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

 private:
  std::vector<std::pair<std::string, Rgba>> colors_;
  std::vector<std::pair<std::string, float>> floats_;
};

// Materials from the content folder, loaded once and shared.
class MaterialStore {
 public:
  static MaterialStore& global();
  // The shared material of a resource path; nullptr and `error` set when the file is missing
  // or bad.
  std::shared_ptr<Material> get(std::string_view path, std::string* error = nullptr);
  void clear() { cache_.clear(); }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<Material>>> cache_;
};

// Reads a material object (the inline form); false with `error` naming the bad key.
bool parseMaterial(const Value& v, Material& out, std::string& error);

template <>
struct Codec<std::shared_ptr<Material>> {
  struct Staged {
    std::shared_ptr<Material> shared;  // a resource: every clone points at it
    std::shared_ptr<Material> inlined;  // an inline material: every clone gets a copy
  };
  static bool stage(const Value& v, Staged& out, StageContext& ctx);
  static void apply(const Staged& s, std::shared_ptr<Material>& out, CloneContext&);
};

}  // namespace vr
