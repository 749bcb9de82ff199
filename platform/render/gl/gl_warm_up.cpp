// The device's first picture, drawn before the game's first frame: every program with every
// blend, depth and texture state the frames use, on a speck in a corner, then a black frame
// presented. A software rasteriser compiles a pipeline the first time it meets a state, and
// the window sets up its buffers on the first present; both cost tens of milliseconds once.
#include <algorithm>
#include <iterator>

#include "platform/render/gl/gl_device.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/render_surface.h"

namespace vr::gl {

void Device::warmUp() {
  int w = 0, h = 0;
  surface_->drawableSize(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // Pictures as the frames hold them: smooth and clamped (sprites, labels, video), point
  // sampled, repeating (materials) and 16-bit.
  Texture smooth(2, 2, Rgba32{255, 255, 255, 255}), point(2, 2, Rgba32{255, 255, 255, 255}),
      repeat(2, 2, Rgba32{255, 255, 255, 255}), packed(2, 2, Rgba32{255, 255, 255, 255});
  point.filter = Texture::Filter::Point;
  repeat.repeat = true;
  packed.setFormat(Texture::Format::Rgb565);
  const Texture* textures[] = {nullptr, &dot_, &smooth, &point, &repeat, &packed};
  const Mat4 screen = Mat4::ortho(0, 768, 0, 1024, -1, 1);
  const BlendMode blends[] = {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive};

  for (bool depth : {false, true}) {
    if (depth) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    for (bool write : {true, false}) {
      glDepthMask(write ? GL_TRUE : GL_FALSE);
      for (BlendMode b : blends)
        for (const Texture* t : textures) {
          appendQuad(quadVerts_, {0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, Rgba::white(), 0, 0, 1, 1);
          flushQuads(screen, t, b);
        }
      // Meshes: a speck in the corner for every shader mode, with and without a texture, all
      // faces and front faces only.
      for (BlendMode b : blends) {
        setBlend(b);
        for (int mode = 0; mode < 3; ++mode)
          for (const Texture* t : {static_cast<const Texture*>(nullptr), static_cast<const Texture*>(&smooth)})
            for (Faces f : {Faces::All, Faces::Front}) {
              instances_.resize(1);
              MeshInstance& in = instances_[0];
              const Mat4 mvp = Mat4::translation({-0.999f, -0.999f, 0}) * Mat4::scale({0.001f, 0.001f, 0.001f});
              std::copy(std::begin(mvp.m), std::end(mvp.m), in.mvp);
              for (int i = 0; i < 9; ++i) in.normal[i] = (i % 4 == 0) ? 1.f : 0.f;
              for (int i = 0; i < 4; ++i) in.color[i] = in.top[i] = in.bottom[i] = 1.f;
              in.ratio = 1;
              MeshBatchKey key;
              key.kind = int(PrimitiveMesh::Box);
              key.mode = mode;
              key.texture = t;
              key.faces = f;
              drawInstances(key, 1);
            }
      }
    }
  }
  setBlend(BlendMode::Opaque);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  surface_->swap();
  stats_ = {};
}

}  // namespace vr::gl
