#pragma once
// The OpenGL 3.3 core renderer (GLES 3.0 subset) behind the render system. Per frame: the
// window is cleared black, then every camera in depth order draws into the letterboxed virtual
// screen (clear, video backdrop, opaque meshes, then transparent things sorted), a camera with
// a visible focus blur drawing through an offscreen picture, then the overlay by depth; the
// debug interface comes last, on the window only. Screenshots draw the same frame offscreen.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/camera/frustum.h"
#include "platform/render/backdrop_scale.h"
#include "platform/math/mat4.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/label_declutter.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh_detail.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/quad_geometry.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"
#include "platform/scene/handle.h"

namespace vr {

class RenderSurface;
class Camera;
class TextLabel;

namespace gl {

// A colour texture with a depth buffer to draw into.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int w = 0, h = 0;
  // Makes (or remakes) it w x h; false when the driver refuses.
  bool ensure(int width, int height);
  void release();
};

// A vertex buffer written front to back, once per draw: when it is full its storage is orphaned
// and writing starts over, so no draw waits for the GPU and nothing is allocated per draw. It
// grows (doubling) only for a single write larger than itself.
struct StreamBuffer {
  GLuint vbo = 0;
  GLsizeiptr capacity = 0;  // bytes
  GLsizeiptr cursor = 0;    // first free byte of the current storage
  void create(GLsizeiptr bytes);
  void release();
  // Copies `bytes` in (the buffer is left bound to GL_ARRAY_BUFFER); their offset.
  GLintptr write(const void* data, GLsizeiptr bytes);
};

// Where a frame goes: a framebuffer and the virtual screen's rectangle in it (GL pixels,
// y from the bottom).
struct Viewport {
  GLuint fbo = 0;
  int x = 0, y = 0, w = 768, h = 1024;
  float pixelsPerUnit() const { return float(h) / 1024.f; }
};

class Device final : public RenderDevice {
 public:
  // Makes the surface's context current and builds programs and meshes in it; check ok()
  // afterwards.
  explicit Device(std::shared_ptr<RenderSurface> surface);
  ~Device() override;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

  void drawFrame(const FrameScene& scene) override;
  Image renderImage(const FrameScene& scene, int scale) override;
  void drawDebugUi() override;
  RenderStats stats() const override { return stats_; }
  void activate() override;

 private:
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  // One cached picture made from text, with the frame it was last used in.
  struct TextEntry {
    std::unique_ptr<Texture> texture;
    // The picture at a half and a quarter of its size (made when first needed), for a tag
    // shown that much smaller: a smooth sample of the full picture would skip thin strokes.
    std::unique_ptr<Texture> smaller[2];
    uint64_t smallerFor = 0;  // the revision they were made from
    uint64_t revision = 0;
    uint64_t lastUsed = 0;
    float width = 0, height = 0;  // in the units it is drawn in
    Ref<TextLabel> owner;         // the label it shows (labels only)
  };
  enum class BlendMode { Opaque, Alpha, Additive };
  // One transparent thing a camera draws, in sorting order.
  enum class DrawKind { Mesh, Sprite, Label, Line, Trail, Particles };
  struct DrawItem {
    int order;
    float depth;  // along the view axis; farther draws first
    DrawKind kind;
    const void* ptr;
  };
  // Uniform locations, looked up once when the programs are built.
  struct MeshUniforms {
    GLint textured = -1, mode = -1, lightDir = -1;
  };
  // What one mesh sends to the mesh program (the per-instance attributes, in their order).
  struct MeshInstance {
    float mvp[16];
    float normal[9];
    float color[4], top[4], bottom[4];
    float ratio;
  };
  // Which faces of a mesh the rasteriser leaves out.
  enum class Faces { All, Front, FrontMirrored };
  // Meshes that can share one draw: the same mesh, detail, shader, texture and faces.
  struct MeshBatchKey {
    int kind = 0, mode = 0;
    const Texture* texture = nullptr;  // null: none (white)
    Faces faces = Faces::All;
    MeshDetail detail = MeshDetail::Full;
    auto operator<=>(const MeshBatchKey&) const = default;
  };
  struct OpaqueMesh {
    MeshBatchKey key;
    uint32_t order;  // in the scene
    const MeshRenderer* renderer;
  };
  struct BlurUniforms {
    GLint mvp = -1, texel = -1, size = -1, spread = -1;
  };

  // ---- set-up (gl_device.cpp) ----
  bool init();
  // Draws a few specks with every program, blend and depth state the frames use, then
  // presents a black picture: a software rasteriser builds its pipelines and the window its
  // buffers here, once, instead of in the game's first frames.
  void warmUp();
  void drawScene(const FrameScene& scene, const Viewport& vp);
  void pruneText();

  // ---- textures (gl_textures.cpp) ----
  GLuint bind(const Texture* t);
  void upload(Texture::Gpu& gpu, int w, int h, const uint8_t* rgba, bool point, bool repeat);
  // Same for 16-bit 5-6-5 pixels (no alpha).
  void upload565(Texture::Gpu& gpu, int w, int h, const uint16_t* rgb, bool point, bool repeat);
  // Both: (re)creates the storage when the size or format changed, else updates it in place.
  void store(Texture::Gpu& gpu, int w, int h, int format, const void* data, bool point, bool repeat);
  void releaseLater(const Texture::Gpu& gpu);
  static void releaseHook(const Texture::Gpu& gpu);
  // Joins and leaves the devices that freed textures are handed to.
  void enlist();
  void discharge();

  // ---- a camera (gl_camera_pass.cpp) ----
  void drawCamera(const Camera& cam, const FrameScene& scene, const Viewport& vp);
  void drawCameraContents(const Camera& cam, const FrameScene& scene, const Viewport& vp);
  void drawBackdrop(const Camera& cam, const Viewport& vp);
  // Whether the mesh can show in the view; counts the ones left out.
  bool inView(const MeshRenderer& r, const Frustum& view);
  // `view` and `scale` are given for opaque meshes: a closed mesh wholly beyond its near plane
  // draws its front faces only (the others are hidden behind them), a small round one a
  // coarser form.
  MeshBatchKey batchKey(const MeshRenderer& r, const Frustum* view, const DetailScale* scale) const;
  // Draws `count` meshes of one key in one instanced draw, in the order given.
  void drawMeshes(const MeshBatchKey& key, const MeshRenderer* const* meshes, size_t count, const Mat4& viewProj);
  // The draw itself: the first `count` entries of instances_ with the key's mesh and state.
  void drawInstances(const MeshBatchKey& key, size_t count);
  void drawTransparent(const Camera& cam, const FrameScene& scene, const Mat4& viewProj, const Frustum& view,
                       const Viewport& vp);
  void drawBlurred(const Camera& cam, const Viewport& vp, float size, float eyes);

  // ---- quads (gl_quads.cpp) ----
  void setBlend(BlendMode m);
  // Draws quadVerts_ with `tex` (null: white) and clears them; `pixelExact` samples the
  // nearest texel (see pixelExact()).
  void flushQuads(const Mat4& mvp, const Texture* tex, BlendMode mode, GLuint rawTexture = 0, bool pixelExact = false);
  // Whether the quads from vertex `first` on show `tex` one texel per pixel, upright, with
  // texel centres on pixel centres: there nearest sampling gives the smooth picture.
  bool pixelExact(size_t first, const Texture* tex, const Mat4& viewProj, const Viewport& vp) const;
  // Streams quadVerts_ into the quad buffer and draws them with the bound program, then empties it.
  void drawQuadVerts();
  const Texture* labelTexture(const TextLabel& label, float& w, float& h);
  // The label's picture to sample where it shows `shrink` times smaller than its pixels (the
  // full one below 2); labelTexture() has made the entry this frame.
  const Texture* shrunkLabelTexture(const TextLabel& label, float shrink);
  // Fills hiddenTags_ with the decluttered labels among `items` that a nearer one covers.
  void declutterLabels(const Camera& cam, const std::vector<DrawItem>& items, const Mat4& viewProj, const Viewport& vp);
  const Texture* overlayText(const std::string& text, int fontSize, Rgba color, float boxWidth, float ppu,
                             float& w, float& h);
  void drawOverlay(const Viewport& vp);

  // ---- debug interface (gl_debug_ui.cpp) ----
  void initDebugUi();
  void shutdownDebugUi();

  std::shared_ptr<RenderSurface> surface_;
  bool ok_ = false;
  std::string error_;
  uint32_t context_ = 0;  // this device's id in Texture::Gpu::context
  RenderStats stats_;
  uint64_t frame_ = 0;
  bool capturing_ = false;  // renderImage() is drawing
  uint64_t pass_ = 0;  // numbers each picture drawn (frames and captures); nothing moves in one

  Program meshProgram_, plainMeshProgram_, quadProgram_, blurProgram_;
  MeshUniforms meshUniforms_, plainMeshUniforms_;
  BlurUniforms blurUniforms_;
  GLint quadMvp_ = -1;
  MeshBuffers meshes_[6][kMeshDetails];  // by kind and detail (round kinds only have coarser forms)
  GLuint quadVao_ = 0;
  GLuint nearestSampler_ = 0;  // overrides a texture's smooth filter for pixel-exact quads
  StreamBuffer quadStream_, instanceStream_;
  std::vector<QuadVertex> quadVerts_;
  // Scratch lists of a camera's transparent pass and the overlay's text key, kept between
  // frames so a steady frame allocates nothing.
  std::vector<DrawItem> items_;
  // Decluttered tags of the camera being drawn, and those left out.
  std::vector<TagBox> tagBoxes_;
  std::vector<const TextLabel*> tagLabels_, hiddenTags_;
  std::vector<uint32_t> tagOrder_;
  std::vector<uint8_t> tagShown_;
  std::vector<OpaqueMesh> opaque_;
  std::vector<const MeshRenderer*> batch_;
  std::vector<MeshInstance> instances_;
  std::vector<RibbonPoint> ribbon_;
  std::string overlayKey_;
  Texture white_{1, 1, Rgba32{255, 255, 255, 255}};
  Texture dot_;  // soft round particle
  Target screenTarget_, blurTarget_;
  // A video frame scaled to the pixels its backdrop covers, made once per new video frame.
  BackdropScaler backdropScaler_;
  std::vector<uint8_t> scaledBackdrop_;
  std::vector<GLuint> doomed_;  // texture names to delete
  std::unordered_map<uint64_t, TextEntry> labelTextures_;  // by component slot and generation
  std::unordered_map<std::string, TextEntry> overlayTextures_;
  std::vector<size_t> order_;
  bool debugUiReady_ = false;
  bool debugUiTried_ = false;  // started once; a surface without it is not asked again
};

}  // namespace gl
}  // namespace vr
