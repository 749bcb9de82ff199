#pragma once
// Shader programs of the renderer. Sources are written for GLSL 3.30 core and use only what
// GLSL ES 3.00 also has; the version line is added at compile time (swap it for GLES).
#include <epoxy/gl.h>

#include <string>

namespace vr::gl {

// The first line(s) of every shader.
extern const char* const kShaderHeader;

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  // Compiles and links (`vertexPrelude` goes before the vertex source); false with `error` set
  // (the program stays unusable).
  bool build(const char* vertexSource, const char* fragmentSource, std::string& error,
             const char* vertexPrelude = "");
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

// Lit, unlit and gradient meshes, drawn instanced: position, normal, uv per vertex; mvp, normal
// matrix, colour, gradient top, bottom and ratio per instance (locations 3 to 13); uTex,
// uTextured, uMode (0 lit, 1 unlit, 2 gradient), uLightDir.
// kMeshAttributes is the vertex prelude of both mesh programs.
extern const char* const kMeshAttributes;
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Untextured lit (uMode 0) and unlit meshes, shaded per vertex: uMode, uLightDir.
extern const char* const kPlainMeshVertex;
extern const char* const kPlainMeshFragment;
// Camera-facing quads and strips: position, uv, colour; uMvp, uTex.
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;
// The focus blur over a camera's picture: uTex, uTexel, uSize, uSpread (in target pixels).
extern const char* const kBlurFragment;

}  // namespace vr::gl
