// One camera's picture: clear, the video backdrop, opaque meshes, then everything transparent
// sorted by sorting order and distance; through an offscreen picture when it has a visible
// focus blur.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "platform/camera/camera.h"
#include "platform/render/focus_blur.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/video_backdrop.h"
#include "platform/scene/scene_node.h"
#include "platform/video/video_player.h"

namespace vr::gl {
namespace {
const Vec3 kLightDir = Vec3{0.3f, 0.8f, -0.5f}.normalized();
}  // namespace

void Device::drawCamera(const Camera& cam, const FrameScene& scene, const Viewport& vp) {
  const FocusBlur* blur = cam.node().getComponent<FocusBlur>();
  // The offscreen target is only made once a blur would show. If the driver refuses it, the camera
  // falls through to the plain draw below and appears without the blur.
  if (blur && blur->visible() && blurTarget_.ensure(vp.w, vp.h)) {
    Viewport off{blurTarget_.fbo, 0, 0, vp.w, vp.h};
    if (cam.clearDepthOnly) {
      // The effect works on the whole picture beneath, as the camera sees it.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, vp.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, off.fbo);
      // The source is offset by the letterbox while the offscreen picture starts at 0, 0; both
      // have the same size, so nothing is scaled. Depth is not copied because drawCameraContents
      // clears it anyway. The scissor test would clip this copy too, which is why
      // drawCameraContents switches it off when it ends.
      glBlitFramebuffer(vp.x, vp.y, vp.x + vp.w, vp.y + vp.h, 0, 0, vp.w, vp.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    drawCameraContents(cam, scene, off);
    drawBlurred(cam, vp, blur->size, blur->eyes);
    return;
  }
  drawCameraContents(cam, scene, vp);
}

void Device::drawCameraContents(const Camera& cam, const FrameScene& scene, const Viewport& vp) {
  glBindFramebuffer(GL_FRAMEBUFFER, vp.fbo);
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glScissor(vp.x, vp.y, vp.w, vp.h);
  glEnable(GL_SCISSOR_TEST);
  const Mat4 viewProj = cam.viewProjectionMatrix();
  const Frustum view = Frustum::fromViewProjection(viewProj);
  // Opaque meshes in any order give the same picture through the depth test, so the ones
  // that share a mesh, shader and texture go in one draw (in scene order within it).
  opaque_.clear();
  const DetailScale scale = DetailScale::of(cam, vp.h);
  for (const MeshRenderer* m : scene.meshes)
    if (cam.seesLayer(m->node().layer()) && !m->drawMaterial().transparent() && inView(*m, view))
      opaque_.push_back({batchKey(*m, &view, &scale), uint32_t(opaque_.size()), m});
  // Scene order breaks ties (std::sort, unlike stable_sort, takes no buffer per frame).
  std::sort(opaque_.begin(), opaque_.end(), [](const OpaqueMesh& a, const OpaqueMesh& b) {
    return a.key != b.key ? a.key < b.key : a.order < b.order;
  });
  // A camera over another's picture that draws nothing opaque has nothing to test against:
  // its things would all pass a cleared depth buffer, so it neither clears nor tests (a
  // software rasteriser pays for both on every pixel).
  const bool depthTested = !cam.clearDepthOnly || !opaque_.empty();
  glDepthMask(GL_TRUE);
  if (!cam.clearDepthOnly) {
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (depthTested) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  drawBackdrop(cam, vp);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  setBlend(BlendMode::Opaque);
  glDepthMask(GL_TRUE);
  for (size_t i = 0; i < opaque_.size();) {
    size_t j = i;
    batch_.clear();
    while (j < opaque_.size() && opaque_[j].key == opaque_[i].key) batch_.push_back(opaque_[j++].renderer);
    drawMeshes(opaque_[i].key, batch_.data(), batch_.size(), viewProj);
    i = j;
  }
  glDepthMask(GL_FALSE);
  if (!depthTested) glDisable(GL_DEPTH_TEST);
  drawTransparent(cam, scene, viewProj, view, vp);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

void Device::drawBackdrop(const Camera& cam, const Viewport& vp) {
  VideoBackdrop* b = cam.node().getComponent<VideoBackdrop>();
  if (!b || !b->isActiveAndEnabled()) return;
  const std::shared_ptr<const VideoPlayer> held = b->player();
  if (!held) return;
  const VideoPlayer& p = *held;
  const uint8_t* px = p.currentFrame();
  if (!px || p.width() <= 0 || p.height() <= 0) return;
  // The picture in screen units: Cover crops, Contain shrinks, Stretch fills.
  float picAspect = float(p.width()) / float(p.height()), scrAspect = 768.f / 1024.f;
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1, x0 = 0, x1 = 768, y0 = 0, y1 = 1024;
  if (b->fit == VideoFit::Cover) {
    if (picAspect > scrAspect) {
      float f = scrAspect / picAspect;
      u0 = (1 - f) / 2, u1 = 1 - u0;
    } else {
      float f = picAspect / scrAspect;
      v0 = (1 - f) / 2, v1 = 1 - v0;
    }
  } else if (b->fit == VideoFit::Contain) {
    if (picAspect > scrAspect) {
      float hh = 768.f / picAspect;
      y0 = (1024 - hh) / 2, y1 = y0 + hh;
    } else {
      float ww = 1024.f * picAspect;
      x0 = (768 - ww) / 2, x1 = x0 + ww;
    }
  }
  // A picture over the whole view is scaled to its pixels once per video frame and then drawn
  // texel for texel: the drive is filmed at half the frame rate, and filtering a full screen
  // is most of what a software rasteriser spends on the backdrop.
  const bool whole = x0 == 0 && x1 == 768 && y0 == 0 && y1 == 1024;
  bool scaled = b->scaleOnce && whole && vp.w > 0 && vp.h > 0 &&
                int64_t(vp.w) * vp.h <= VideoBackdrop::kMaxScaledPixels &&
                (vp.w != p.width() || vp.h != p.height() || u0 != 0 || v0 != 0);
  Texture* tex = &b->frame;
  uint64_t* serial = &b->uploadedSerial;
  if (capturing_ && scaled && b->frame.gpu.name && (b->frame.gpu.width != vp.w || b->frame.gpu.height != vp.h)) {
    // A capture of another size than the window's view: the frame filtered as it stands, in a
    // texture of its own, so the window's scaled picture is not made again twice.
    scaled = false;
    tex = &b->capture;
    serial = &b->captureSerial;
  }
  const int tw = scaled ? vp.w : p.width(), th = scaled ? vp.h : p.height();
  Texture::Gpu& gpu = tex->gpu;
  if (*serial != p.frameSerial() || gpu.context != context_ || !gpu.name || gpu.width != tw || gpu.height != th) {
    if (scaled) {
      scaledBackdrop_.resize(size_t(tw) * size_t(th) * 4);
      backdropScaler_.scale(px, p.width(), p.height(), u0, v0, u1, v1, scaledBackdrop_.data(), tw, th);
      upload(gpu, tw, th, scaledBackdrop_.data(), true, false);
    } else {
      upload(gpu, tw, th, px, false, false);
    }
    *serial = p.frameSerial();
    if (tex == &b->frame) ++stats_.videoUploads;
  }
  if (scaled) u0 = v0 = 0, u1 = v1 = 1;
  const bool exact = whole && tw == vp.w && th == vp.h && u0 == 0 && v0 == 0 && u1 == 1 && v1 == 1;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  appendQuad(quadVerts_, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, Rgba::white(), u0, v0, u1, v1);
  flushQuads(Mat4::ortho(0, 768, 0, 1024, -1, 1), nullptr, BlendMode::Opaque, gpu.name, exact);
  glDepthMask(GL_TRUE);
}

bool Device::inView(const MeshRenderer& r, const Frustum& view) {
  if (r.mesh == PrimitiveMesh::None) return false;
  if (view.intersects(r.placement(pass_).bounds)) return true;
  ++stats_.meshesCulled;
  return false;
}

Device::MeshBatchKey Device::batchKey(const MeshRenderer& r, const Frustum* view, const DetailScale* scale) const {
  const Material& mat = r.drawMaterial();
  MeshBatchKey k;
  k.kind = int(r.mesh);
  k.mode = mat.shader == Material::Shader::Lit ? 0 : mat.shader == Material::Shader::Unlit ? 1 : 2;
  const Texture* t = r.drawTexture();
  k.texture = t && t->width() > 0 && t->height() > 0 ? t : nullptr;
  const bool round = hasCoarserForms(r.mesh);
  const bool closed = round || r.mesh == PrimitiveMesh::Box;
  if (scale && round) k.detail = scale->detailFor(r.placement(pass_).bounds);
  if (view && closed) {
    const MeshPlacement& at = r.placement(pass_);
    // Convex and seen wholly from outside: every hidden face lies behind a visible one.
    if (view->beyondNearPlane(at.bounds)) {
      const Mat4& m = at.model;
      float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                  m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                  m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
      // A mirroring scale turns the winding round; a flattened mesh keeps every face.
      if (det > 0) k.faces = Faces::Front;
      else if (det < 0) k.faces = Faces::FrontMirrored;
    }
  }
  return k;
}

void Device::drawMeshes(const MeshBatchKey& key, const MeshRenderer* const* meshes, size_t count,
                        const Mat4& viewProj) {
  if (key.kind <= 0 || key.kind > 5 || count == 0) return;
  instances_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const MeshRenderer& r = *meshes[i];
    const Material& mat = r.drawMaterial();
    const MeshPlacement& at = r.placement(pass_);
    MeshInstance& in = instances_[i];
    const Mat4 mvp = viewProj * at.model;
    std::copy(std::begin(mvp.m), std::end(mvp.m), in.mvp);
    std::copy(std::begin(at.normal), std::end(at.normal), in.normal);
    const Rgba c = mat.color();
    const Rgba top = key.mode == 2 ? mat.getColor("_TopColor") : Rgba::white();
    const Rgba bottom = key.mode == 2 ? mat.getColor("_BottomColor") : Rgba::white();
    const float rgba[3][4] = {{c.r, c.g, c.b, c.a}, {top.r, top.g, top.b, top.a}, {bottom.r, bottom.g, bottom.b, bottom.a}};
    std::copy(rgba[0], rgba[0] + 4, in.color);
    std::copy(rgba[1], rgba[1] + 4, in.top);
    std::copy(rgba[2], rgba[2] + 4, in.bottom);
    in.ratio = key.mode == 2 ? mat.getFloat("_Ratio", 1.f) : 1.f;
  }
  drawInstances(key, count);
}

void Device::drawInstances(const MeshBatchKey& key, size_t count) {
  const bool plain = !key.texture && key.mode != 2;
  if (plain) {
    plainMeshProgram_.use();
    glUniform1i(plainMeshUniforms_.mode, key.mode);
    glUniform3f(plainMeshUniforms_.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
  } else {
    meshProgram_.use();
    glUniform1i(meshUniforms_.textured, key.texture ? 1 : 0);
    glUniform1i(meshUniforms_.mode, key.mode);
    glUniform3f(meshUniforms_.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
    if (key.texture) bind(key.texture);
  }
  const MeshBuffers& m = meshes_[key.kind][int(key.detail)];
  glBindVertexArray(m.vao);
  const GLintptr base = instanceStream_.write(instances_.data(), GLsizeiptr(count * sizeof(MeshInstance)));
  auto attrib = [&](GLuint loc, GLint size, size_t offset) {
    glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + GLintptr(offset)));
  };
  for (GLuint col = 0; col < 4; ++col) attrib(3 + col, 4, offsetof(MeshInstance, mvp) + col * 4 * sizeof(float));
  for (GLuint col = 0; col < 3; ++col) attrib(7 + col, 3, offsetof(MeshInstance, normal) + col * 3 * sizeof(float));
  attrib(10, 4, offsetof(MeshInstance, color));
  attrib(11, 4, offsetof(MeshInstance, top));
  attrib(12, 4, offsetof(MeshInstance, bottom));
  attrib(13, 1, offsetof(MeshInstance, ratio));
  if (key.faces != Faces::All) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(key.faces == Faces::Front ? GL_CCW : GL_CW);
  }
  glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, GLsizei(count));
  if (key.faces != Faces::All) glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  stats_.meshesDrawn += count;
}

void Device::drawBlurred(const Camera&, const Viewport& vp, float size, float eyes) {
  glBindFramebuffer(GL_FRAMEBUFFER, vp.fbo);
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  setBlend(BlendMode::Opaque);
  blurProgram_.use();
  Mat4 mvp = Mat4::ortho(0, 1, 0, 1, -1, 1);
  glUniformMatrix4fv(blurUniforms_.mvp, 1, GL_FALSE, mvp.m);
  glUniform2f(blurUniforms_.texel, 1.f / float(vp.w), 1.f / float(vp.h));
  glUniform1f(blurUniforms_.size, std::max(size, 0.f));
  // Turns screen units into pixels of this viewport: 23 units on a view 2048 pixels high become 46
  // pixels.
  glUniform1f(blurUniforms_.spread, eyes * vp.pixelsPerUnit());
  // The offscreen picture has its bottom row first.
  quadVerts_.clear();
  appendQuad(quadVerts_, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, Rgba::white(), 0, 1, 1, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, blurTarget_.color);
  // Target::ensure sets a plain linear filter, so the mipmapped one is chosen here. The smaller
  // levels must be rebuilt each time, as the camera has drawn into level 0 only.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glGenerateMipmap(GL_TEXTURE_2D);
  // Draws with the program already bound, so blurProgram_ must still be in use here.
  drawQuadVerts();
  glDepthMask(GL_TRUE);
}

}  // namespace vr::gl
