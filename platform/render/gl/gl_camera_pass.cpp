// One camera's picture: clear, the video backdrop, opaque meshes, then everything transparent
// sorted by sorting order and distance; through an offscreen picture when it has a visible
// focus blur.
#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/render/focus_blur.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/video_backdrop.h"
#include "platform/scene/scene_node.h"
#include "platform/video/video_player.h"

namespace vr::gl {
namespace {
const Vec3 kLightDir = Vec3{0.3f, 0.8f, -0.5f}.normalized();

void normalMatrix(const Mat4& model, float out[9]) {
  Mat4 n = model.inverse().transposed();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.at(r, c);
}
}  // namespace

void Device::drawCamera(const Camera& cam, const FrameScene& scene, const Viewport& vp) {
  const FocusBlur* blur = cam.node().getComponent<FocusBlur>();
  if (blur && blur->visible() && blurTarget_.ensure(vp.w, vp.h)) {
    Viewport off{blurTarget_.fbo, 0, 0, vp.w, vp.h};
    if (cam.clearDepthOnly) {
      // The effect works on the whole picture beneath, as the camera sees it.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, vp.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, off.fbo);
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
  glDepthMask(GL_TRUE);
  if (cam.clearDepthOnly) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  drawBackdrop(cam, vp);

  Mat4 viewProj = cam.viewProjectionMatrix();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  setBlend(BlendMode::Opaque);
  glDepthMask(GL_TRUE);
  for (const MeshRenderer* m : scene.meshes)
    if (cam.seesLayer(m->node().layer()) && !m->drawMaterial().transparent()) drawMesh(*m, viewProj);
  glDepthMask(GL_FALSE);
  drawTransparent(cam, scene, viewProj);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
}

void Device::drawBackdrop(const Camera& cam, const Viewport&) {
  VideoBackdrop* b = cam.node().getComponent<VideoBackdrop>();
  if (!b || !b->isActiveAndEnabled()) return;
  const std::shared_ptr<const VideoPlayer> held = b->player();
  if (!held) return;
  const VideoPlayer& p = *held;
  const uint8_t* px = p.currentFrame();
  if (!px || p.width() <= 0 || p.height() <= 0) return;
  if (b->uploadedSerial != p.frameSerial() || b->frame.gpu.context != context_ || !b->frame.gpu.name) {
    upload(b->frame.gpu, p.width(), p.height(), px, false, false);
    b->uploadedSerial = p.frameSerial();
    ++stats_.videoUploads;
  }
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
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  appendQuad(quadVerts_, {x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, Rgba::white(), u0, v0, u1, v1);
  flushQuads(Mat4::ortho(0, 768, 0, 1024, -1, 1), nullptr, BlendMode::Opaque, b->frame.gpu.name);
  glDepthMask(GL_TRUE);
}

void Device::drawMesh(const MeshRenderer& r, const Mat4& viewProj) {
  int kind = int(r.mesh);
  if (kind <= 0 || kind > 5) return;
  const Material& mat = r.drawMaterial();
  const SceneNode& n = r.node();
  Mat4 model = Mat4::trs(n.position(), n.rotation(), n.lossyScale());
  Mat4 mvp = viewProj * model;
  float nm[9];
  normalMatrix(model, nm);
  meshProgram_.use();
  glUniformMatrix4fv(meshUniforms_.mvp, 1, GL_FALSE, mvp.m);
  glUniformMatrix3fv(meshUniforms_.normalMat, 1, GL_FALSE, nm);
  Rgba c = mat.color();
  glUniform4f(meshUniforms_.color, c.r, c.g, c.b, c.a);
  int mode = mat.shader == Material::Shader::Lit ? 0 : mat.shader == Material::Shader::Unlit ? 1 : 2;
  glUniform1i(meshUniforms_.mode, mode);
  if (mode == 2) {
    Rgba top = mat.getColor("_TopColor"), bottom = mat.getColor("_BottomColor");
    glUniform4f(meshUniforms_.top, top.r, top.g, top.b, top.a);
    glUniform4f(meshUniforms_.bottom, bottom.r, bottom.g, bottom.b, bottom.a);
    glUniform1f(meshUniforms_.ratio, mat.getFloat("_Ratio", 1.f));
  }
  glUniform3f(meshUniforms_.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
  bind(r.drawTexture());
  const MeshBuffers& m = meshes_[kind];
  glBindVertexArray(m.vao);
  glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
  ++stats_.drawCalls;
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
  glUniform1f(blurUniforms_.spread, eyes * vp.pixelsPerUnit());
  // The offscreen picture has its bottom row first.
  quadVerts_.clear();
  appendQuad(quadVerts_, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, Rgba::white(), 0, 1, 1, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, blurTarget_.color);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glGenerateMipmap(GL_TEXTURE_2D);
  drawQuadVerts();
  glDepthMask(GL_TRUE);
}

}  // namespace vr::gl
