/*
 * Holds the GLSL sources of the renderer and turns pairs of them into linked programs. Each shader
 * is joined from three strings in a fixed order: the version header, a prelude that may be empty,
 * and the body. Both stages are compiled, then linked, and a failure at any step frees what was
 * made and hands the GL log back as text. A successful build leaves the program current with uTex
 * set to texture unit 0.
 */
#include "platform/render/gl/gl_program.h"

#include <vector>

namespace vr::gl {

const char* const kShaderHeader = "#version 330 core\n";

// A matrix attribute takes one location per column: iMvp fills 3 to 6 and iNormalMat 7 to 9, which
// is why iColor sits at 10. The vertex array setup must use the same numbers.
const char* const kMeshAttributes = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// One set per mesh drawn, so meshes that differ only in place and colours share a draw.
layout(location = 3) in mat4 iMvp;
layout(location = 7) in mat3 iNormalMat;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iTop;
layout(location = 12) in vec4 iBottom;
layout(location = 13) in float iRatio;
)";

const char* const kMeshVertex = R"(
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;
flat out vec4 vTop;
flat out vec4 vBottom;
flat out float vRatio;
void main() {
  gl_Position = iMvp * vec4(aPos, 1.0);
  vNormal = iNormalMat * aNormal;
  vUv = aUv;
  vColor = iColor;
  vTop = iTop;
  vBottom = iBottom;
  vRatio = iRatio;
}
)";

const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
flat in vec4 vTop;
flat in vec4 vBottom;
flat in float vRatio;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uTextured;
uniform int uMode;
uniform vec3 uLightDir;
void main() {
  vec4 c = vColor;
  // Pictures are stored top row first; mesh uv has v = 0 at the bottom. Without a texture
  // the sample (white) is skipped: software rasterisers pay for every one.
  if (uTextured != 0) c *= texture(uTex, vec2(vUv.x, 1.0 - vUv.y));
  if (uMode == 2) {
    float t = clamp(vUv.y / max(vRatio, 0.001), 0.0, 1.0);
    c *= mix(vBottom, vTop, t);
  } else if (uMode == 0) {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, uLightDir), 0.0);
    c.rgb *= 0.45 + 0.55 * d;
  }
  fragColor = c;
}
)";

// Untextured lit and unlit meshes shade per vertex: the faces of boxes are flat, and a
// software rasteriser's cost is per pixel, where this leaves one interpolated colour.
const char* const kPlainMeshVertex = R"(
uniform int uMode;
uniform vec3 uLightDir;
out vec4 vColor;
void main() {
  gl_Position = iMvp * vec4(aPos, 1.0);
  vec4 c = iColor;
  if (uMode == 0) c.rgb *= 0.45 + 0.55 * max(dot(normalize(iNormalMat * aNormal), uLightDir), 0.0);
  vColor = c;
}
)";

const char* const kPlainMeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uMvp * vec4(aPos, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";

const char* const kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
  fragColor = texture(uTex, vUv) * vColor;
}
)";

// With uSize 0.5, r = 0.75 gives amount 0.5, so half of uSpread. The sum is divided by 13 for the
// centre sample plus 12 taps; change the tap count and the divisor must follow. textureLod needs a
// picture with mip levels.
const char* const kBlurFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec2 uTexel;
uniform float uSize;
uniform float uSpread;
const vec2 kTaps[12] = vec2[](
  vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
  vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893),
  vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));
void main() {
  // 0 at the centre, 1 at the corners.
  float r = length(vUv * 2.0 - 1.0) * 0.70710678;
  float amount = clamp((r - uSize) / max(1.0 - uSize, 0.001), 0.0, 1.0);
  float radius = uSpread * amount;
  // Taps read a coarser level as the spread grows, so a few of them cover it without ghosts.
  float lod = log2(max(radius * 0.35, 1.0));
  vec4 acc = textureLod(uTex, vUv, lod);
  for (int i = 0; i < 12; ++i) acc += textureLod(uTex, vUv + kTaps[i] * radius * uTexel, lod);
  fragColor = vec4((acc / 13.0).rgb, 1.0) * vColor;
}
)";

namespace {
// Returns a shader the caller must delete, or 0 with `error` filled and nothing left to free.
GLuint compile(GLenum type, const char* prelude, const char* body, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* parts[3] = {kShaderHeader, prelude, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed char, so log.data() is a valid empty string even when the driver reports
    // no log.
    std::vector<char> log(size_t(len > 1 ? len : 1));
    glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

bool Program::build(const char* vs, const char* fs, std::string& error, const char* vertexPrelude) {
  GLuint v = compile(GL_VERTEX_SHADER, vertexPrelude, vs, error);
  if (!v) return false;
  GLuint f = compile(GL_FRAGMENT_SHADER, "", fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  // Deleting an attached shader only marks it; GL frees it along with the program, so no shader
  // ids need keeping.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {0};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(id_);
    // Back to 0 so the destructor does not delete the same id again.
    id_ = 0;
    return false;
  }
  glUseProgram(id_);
  // glUniform1i writes to the current program, hence glUseProgram first. A program without uTex
  // yields location -1, which GL ignores.
  glUniform1i(glGetUniformLocation(id_, "uTex"), 0);
  return true;
}

}  // namespace vr::gl
