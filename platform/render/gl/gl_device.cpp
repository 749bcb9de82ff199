/*
 * Builds the OpenGL objects the renderer draws with, runs a frame into the window or into an
 * image, and deletes the objects at the end. The constructor makes the surface's context current
 * before init(), and warmUp() follows only when init() succeeded. drawFrame() and renderImage()
 * each clear a framebuffer and hand drawScene() a viewport in it, so both share one path through
 * the cameras and the overlay. frame_ counts window frames alone and sets the age of cached text,
 * while pass_ counts captures as well.
 */
#include "platform/render/gl/gl_device.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/letterbox.h"
#include "platform/render/render_surface.h"

namespace vr::gl {
namespace {
// Each device takes the next number, so a texture uploaded by an earlier device does not match a
// later one's context_ and is uploaded again.
uint32_t gNextContext = 1;
// 2 MiB: about 58,000 quad vertices, several frames of a busy screen before a restart.
constexpr GLsizeiptr kQuadBufferBytes = GLsizeiptr(2) << 20;
// 1 MiB: about 6,900 meshes, a dozen frames of a race.
constexpr GLsizeiptr kInstanceBufferBytes = GLsizeiptr(1) << 20;

// A soft round dot: white, alpha falling off smoothly to the rim.
Image softDot(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres mapped to -1..1: at size 64, x = 0 gives -0.984 and x = 63 gives 0.984, so
      // the dot is symmetric.
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // In the corners r is above 1, and the clamp keeps them fully transparent.
      float a = std::clamp(1.f - r, 0.f, 1.f);
      // Smoothstep of a, rounded to a byte: halfway out a = 0.5 gives 0.5 * 255 + 0.5 = 128.
      img.setPixel(x, y, Rgba32{255, 255, 255, uint8_t(a * a * (3 - 2 * a) * 255.f + 0.5f)});
    }
  return img;
}
}  // namespace

bool Target::ensure(int width, int height) {
  // An unchanged size costs nothing and keeps the old picture; any other size deletes all three
  // objects, so names read before the call are no longer valid.
  if (fbo && w == width && h == height) return true;
  release();
  w = width;
  h = height;
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  // No pixels are given, so the contents are undefined until something clears or fills the target.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A rebuild leaves framebuffer 0 bound, so callers bind the target themselves afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Back to the empty state, so the next ensure() tries again instead of taking a half-made target
  // for a good one.
  if (!complete) release();
  return complete;
}

void Target::release() {
  if (fbo) glDeleteFramebuffers(1, &fbo);
  if (color) glDeleteTextures(1, &color);
  if (depth) glDeleteRenderbuffers(1, &depth);
  // Zeroed names make a second release() do nothing and force ensure() to build anew.
  fbo = color = depth = 0;
  w = h = 0;
}

Device::Device(std::shared_ptr<RenderSurface> surface) : surface_(std::move(surface)), context_(gNextContext++) {
  dot_.setImage(softDot(64));
  if (!surface_) {
    error_ = "no surface to draw on";
    return;
  }
  if (!surface_->makeCurrent()) {
    error_ = "the surface's OpenGL context could not be made current";
    return;
  }
  ok_ = init();
  if (ok_) warmUp();
}

Device::~Device() {
  if (surface_) surface_->makeCurrent();  // its names are deleted in its own context
  shutdownDebugUi();
  discharge();
  for (auto& forms : meshes_)
    for (auto& m : forms) {
      if (m.vao) glDeleteVertexArrays(1, &m.vao);
      if (m.vbo) glDeleteBuffers(1, &m.vbo);
      if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
  if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
  if (nearestSampler_) glDeleteSamplers(1, &nearestSampler_);
  quadStream_.release();
  instanceStream_.release();
  screenTarget_.release();
  blurTarget_.release();
  // Textures that outlive the device keep a name of a dead context; the context id tells
  // the next device to upload them afresh.
  labelTextures_.clear();
  overlayTextures_.clear();
  // These two are members, destroyed after this body; their GPU records are emptied first, so they
  // no longer refer to this context.
  for (Texture* t : {&white_, &dot_}) t->gpu = {};
  // No later frame will empty the list, so the names still waiting are deleted here, while the
  // context is current.
  if (!doomed_.empty()) glDeleteTextures(GLsizei(doomed_.size()), doomed_.data());
}

bool Device::init() {
  int major = epoxy_gl_version();
  // epoxy_gl_version() gives ten times the major version plus the minor: 3.1 comes back as 31, is
  // refused, and the message splits it into "3" and "1".
  if (major < 33) {
    error_ = "OpenGL 3.3 needed, the driver offers " + std::to_string(major / 10) + "." + std::to_string(major % 10);
    return false;
  }
  // The chain stops at the first program that fails. Both mesh programs are built with the same
  // attribute table, so either can draw from the vertex arrays set up below.
  if (!meshProgram_.build(kMeshVertex, kMeshFragment, error_, kMeshAttributes) ||
      !plainMeshProgram_.build(kPlainMeshVertex, kPlainMeshFragment, error_, kMeshAttributes) ||
      !quadProgram_.build(kQuadVertex, kQuadFragment, error_) ||
      !blurProgram_.build(kQuadVertex, kBlurFragment, error_))
    return false;
  meshUniforms_.textured = meshProgram_.uniform("uTextured");
  meshUniforms_.mode = meshProgram_.uniform("uMode");
  meshUniforms_.lightDir = meshProgram_.uniform("uLightDir");
  plainMeshUniforms_.mode = plainMeshProgram_.uniform("uMode");
  plainMeshUniforms_.lightDir = plainMeshProgram_.uniform("uLightDir");
  quadMvp_ = quadProgram_.uniform("uMvp");
  blurUniforms_.mvp = blurProgram_.uniform("uMvp");
  blurUniforms_.texel = blurProgram_.uniform("uTexel");
  blurUniforms_.size = blurProgram_.uniform("uSize");
  blurUniforms_.spread = blurProgram_.uniform("uSpread");

  // Row 0 of meshes_ stays empty: kinds run from 1 to 5, the same range drawMeshes() lets through.
  for (int k = 1; k <= 5; ++k)
    for (int d = 0; d < kMeshDetails; ++d) {
      if (d > 0 && !hasCoarserForms(PrimitiveMesh(k))) continue;
      MeshData data = buildPrimitive(PrimitiveMesh(k), MeshDetail(d));
      MeshBuffers& m = meshes_[k][d];
      glGenVertexArrays(1, &m.vao);
      glBindVertexArray(m.vao);
      glGenBuffers(1, &m.vbo);
      glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                   GL_STATIC_DRAW);
      glGenBuffers(1, &m.ibo);
      // The index buffer binding is stored in the vertex array, so it is made while m.vao is
      // bound; drawInstances() then binds only the array.
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
                   GL_STATIC_DRAW);
      // Attributes 0 to 2 read 3, 3 and 2 floats at float offsets 0, 3 and 6; a change to
      // MeshVertex has to be matched here.
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(6 * sizeof(float)));
      // The per-instance attributes: pointed at each batch's data when it is drawn.
      for (GLuint loc = 3; loc <= 13; ++loc) {
        glEnableVertexAttribArray(loc);
        // Divisor 1 steps these once per mesh, not per vertex. Locations 3 to 6 take the mvp
        // columns, 7 to 9 the normal matrix, 10 to 12 the colours and 13 the ratio.
        glVertexAttribDivisor(loc, 1);
      }
      m.count = GLsizei(data.indices.size());
    }
  instanceStream_.create(kInstanceBufferBytes);
  glGenSamplers(1, &nearestSampler_);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  // Created before the pointers below, because each of them records the buffer bound to
  // GL_ARRAY_BUFFER at the time of the call.
  quadStream_.create(kQuadBufferBytes);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  quadVerts_.reserve(4096);
  items_.reserve(1024);
  opaque_.reserve(1024);
  batch_.reserve(1024);
  instances_.reserve(1024);
  ribbon_.reserve(256);
  overlayKey_.reserve(256);
  // Comes last, so a device whose set-up failed has not joined the ones that freed textures are
  // handed to.
  enlist();
  return true;
}

void Device::activate() {
  if (surface_) surface_->makeCurrent();
}

void Device::drawFrame(const FrameScene& scene) {
  activate();
  ++frame_;
  ++pass_;
  // Only these three start over with each window frame; framesDrawn and videoUploads keep adding
  // up. A capture adds its draws to the counts of the frame before it.
  stats_.drawCalls = 0;
  stats_.meshesDrawn = 0;
  stats_.meshesCulled = 0;
  // Names are deleted here rather than when they were given up, since activate() has just made
  // their context current.
  if (!doomed_.empty()) {
    glDeleteTextures(GLsizei(doomed_.size()), doomed_.data());
    doomed_.clear();
  }
  int w, h;
  surface_->drawableSize(w, h);
  Letterbox box = Letterbox::fit(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Scissor and depth mask both limit glClear, so they are reset first; the bars beside the
  // letterbox are cleared too.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  drawScene(scene, Viewport{0, box.x, box.glY(), box.w, box.h});
  // Runs after the drawing, when the text used in this frame has been looked up again.
  pruneText();
  ++stats_.framesDrawn;
}

Image Device::renderImage(const FrameScene& scene, int scale) {
  activate();
  ++pass_;
  GLint maxSize = 0;
  // Lowers the scale until the height fits: with a limit of 4096, scale 5 needs 5120 rows and
  // drops to 4, which needs exactly 4096.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  while (scale > 1 && 1024 * scale > maxSize) --scale;
  int w = 768 * scale, h = 1024 * scale;
  if (!screenTarget_.ensure(w, h)) return {};
  glBindFramebuffer(GL_FRAMEBUFFER, screenTarget_.fbo);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // Set only around the drawing: drawBackdrop() reads it to keep a capture of another size from
  // replacing the window's scaled video frame.
  capturing_ = true;
  drawScene(scene, Viewport{screenTarget_.fbo, 0, 0, w, h});
  capturing_ = false;
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  // Bound again because the camera passes can change the framebuffer binding.
  glBindFramebuffer(GL_FRAMEBUFFER, screenTarget_.fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the screen is opaque
  Image img = Image::fromRgba8(w, h, std::move(px));
  // glReadPixels returns the bottom row first.
  img.flipVertically();
  // A big capture is not needed again soon; keep the memory for the window.
  if (scale > 1) screenTarget_.release();
  return img;
}

void Device::drawScene(const FrameScene& scene, const Viewport& vp) {
  // Later cameras draw over earlier ones in the same viewport, and the overlay goes once on top of
  // them all.
  for (const Camera* cam : scene.cameras) drawCamera(*cam, scene, vp);
  drawOverlay(vp);
}

void Device::pruneText() {
  // Pictures of text not drawn for a second are dropped (labels destroyed, changing counters).
  for (auto it = labelTextures_.begin(); it != labelTextures_.end();)
    it = frame_ - it->second.lastUsed > 60 ? labelTextures_.erase(it) : std::next(it);
  // An entry last used in frame 100 survives through frame 160 and goes in 161. erase() returns
  // the next entry, so the loop has no step of its own.
  for (auto it = overlayTextures_.begin(); it != overlayTextures_.end();)
    it = frame_ - it->second.lastUsed > 60 ? overlayTextures_.erase(it) : std::next(it);
}

}  // namespace vr::gl
