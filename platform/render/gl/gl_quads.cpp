// Transparent things drawn as quads and strips (sprites, text, lines, trails, particles,
// blended meshes) and the overlay.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/camera/camera.h"
#include "platform/loop/time.h"
#include "platform/particles/particle_system.h"
#include "platform/render/gl/gl_device.h"
#include "platform/render/line_renderer.h"
#include "platform/render/overlay.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/text/text_label.h"
#include "platform/text/text_raster.h"

namespace vr::gl {
namespace {

// The key is the label's address, which a later label may reuse, so labelTexture also compares the
// owner.
uint64_t labelKey(const TextLabel* l) { return uint64_t(reinterpret_cast<uintptr_t>(l)); }

// Where a label's picture `w` wide starts in node space: the text's own edge at the node, an
// outline reaching beyond it.
float labelLeftEdge(const TextLabel& l, float w) {
  // The padding is pushed past the anchor: with w = 10 and pad = 1, left aligned text starts at
  // -1, right aligned at -9 (ending at +1) and centred at -5.
  const float pad = l.outlinePadding();
  return l.alignment() == TextStyle::Align::Left ? -pad : l.alignment() == TextStyle::Align::Right ? pad - w : -w / 2;
}
}  // namespace

// Colours are taken as not premultiplied. Alpha has its own factors: in Alpha mode a half opaque
// pixel over an empty target leaves coverage 0.5, where using source alpha for both would leave
// 0.25. Additive drawing leaves the target's alpha untouched.
void Device::setBlend(BlendMode m) {
  if (m == BlendMode::Opaque) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  if (m == BlendMode::Alpha)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  else
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
}

// `bytes` must be above zero, because write grows the capacity by doubling it. The buffer stays
// bound to GL_ARRAY_BUFFER.
void StreamBuffer::create(GLsizeiptr bytes) {
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  capacity = bytes;
  cursor = 0;
  glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
}

void StreamBuffer::release() {
  if (vbo) glDeleteBuffers(1, &vbo);
  vbo = 0;
  capacity = cursor = 0;
}

// Copies `data` behind the previous write and returns its byte offset. With capacity 100 and
// cursor 80, 30 bytes do not fit, so the storage is renewed and they land at 0. An offset from
// before a renewal must not be used for a new draw.
GLintptr StreamBuffer::write(const void* data, GLsizeiptr bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  if (bytes > capacity) {
    // One write larger than the whole buffer: new storage of twice its size, once.
    while (capacity < bytes) capacity *= 2;
    // Doubling repeats until the write fits: capacity 100 and 250 bytes gives 400.
    glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    cursor = 0;
  } else if (cursor + bytes > capacity) {
    // Full: the driver gives fresh storage and keeps the old one until its draws are done.
    glBufferData(GL_ARRAY_BUFFER, capacity, nullptr, GL_STREAM_DRAW);
    // The cursor may go back to 0 only together with new storage; rewinding alone would let the
    // unsynchronised map overwrite vertices that a pending draw still reads.
    cursor = 0;
  }
  GLintptr at = cursor;
  cursor += bytes;
  // Unsynchronised: this range has not been written since the storage was last renewed, so
  // no earlier draw can still be reading it.
  void* dst = glMapBufferRange(GL_ARRAY_BUFFER, at, bytes,
                               GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (dst) {
    std::memcpy(dst, data, size_t(bytes));
    glUnmapBuffer(GL_ARRAY_BUFFER);
  } else {
    // Mapping can fail; this slower copy puts the same bytes at the same offset, so the caller
    // sees no difference.
    glBufferSubData(GL_ARRAY_BUFFER, at, bytes, data);
  }
  return at;
}

// Sends the gathered vertices as one draw and empties the batch. Program, texture and blend state
// must be set beforehand, as flushQuads does.
void Device::drawQuadVerts() {
  if (quadVerts_.empty()) return;
  glBindVertexArray(quadVao_);
  const GLsizeiptr bytes = GLsizeiptr(quadVerts_.size() * sizeof(QuadVertex));
  const GLintptr at = quadStream_.write(quadVerts_.data(), bytes);
  // The byte offset becomes a first vertex index. The division is exact only while every write to
  // this stream is a whole number of QuadVertex: after six vertices in fresh storage, the next
  // draw starts at 6.
  glDrawArrays(GL_TRIANGLES, GLint(at / GLintptr(sizeof(QuadVertex))), GLsizei(quadVerts_.size()));
  glBindVertexArray(0);
  quadVerts_.clear();
  ++stats_.drawCalls;
}

// Draws everything in quadVerts_ with one texture and one blend mode, so a caller must flush
// before either changes. A nonzero `rawTexture` takes the place of `tex`. With nothing gathered it
// returns before touching any GL state.
void Device::flushQuads(const Mat4& mvp, const Texture* tex, BlendMode mode, GLuint rawTexture, bool pixelExact) {
  if (quadVerts_.empty()) return;
  if (rawTexture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, rawTexture);
  } else {
    bind(tex);
  }
  // The program must be current before the matrix is set, since glUniformMatrix4fv writes to the
  // current one.
  quadProgram_.use();
  glUniformMatrix4fv(quadMvp_, 1, GL_FALSE, mvp.m);
  setBlend(mode);
  // Texel centres on pixel centres: the nearest texel is the smooth sample, found cheaper.
  if (pixelExact) glBindSampler(0, nearestSampler_);
  drawQuadVerts();
  // A bound sampler overrides the filtering of whatever texture is on the unit, so it has to come
  // off or later draws would sample nearest too.
  if (pixelExact) glBindSampler(0, 0);
}

// Tests the vertices from `first` to the end of the batch, so it must run after they are appended
// and before a flush clears them. No texture or no vertices counts as not exact.
bool Device::pixelExact(size_t first, const Texture* tex, const Mat4& viewProj, const Viewport& vp) const {
  if (!tex || first >= quadVerts_.size()) return false;
  return quadsPixelExact(quadVerts_.data() + first, quadVerts_.size() - first, tex->width(), tex->height(), viewProj,
                         vp.x, vp.y, vp.w, vp.h);
}

// Returns the label's cached picture, rasterising again only when the revision or the owner has
// changed. `w` and `h` receive its size in units. A picture without width gives null, and callers
// then skip the label.
const Texture* Device::labelTexture(const TextLabel& label, float& w, float& h) {
  TextEntry& e = labelTextures_[labelKey(&label)];
  e.lastUsed = frame_;
  uint64_t rev = label.revision();
  // A new label at a freed label's address starts over.
  if (!e.texture || e.revision != rev || e.owner.get() != &label) {
    const Image& img = label.raster();
    if (!e.texture) e.texture = std::make_unique<Texture>();
    e.texture->setImage(img);
    e.revision = rev;
    e.owner = Ref<TextLabel>(&label);
    Vec2 s = label.sizeInUnits();
    e.width = s.x;
    e.height = s.y;
    ++stats_.textUploads;
  }
  w = e.width;
  h = e.height;
  return e.texture->width() ? e.texture.get() : nullptr;
}

// Picks a smaller copy for a label drawn far below its picture's size. It reads the entry that
// labelTexture fills, so that call has to come first. Below a shrink of 2 the full picture is
// returned, and the negated comparison sends NaN the same way.
const Texture* Device::shrunkLabelTexture(const TextLabel& label, float shrink) {
  TextEntry& e = labelTextures_[labelKey(&label)];
  if (!e.texture || e.texture->width() == 0 || !(shrink >= 2)) return e.texture.get();
  // Level 1 halves each side and level 2 quarters it: a shrink of 3 on a 200 by 40 picture uses
  // 100 by 20, a shrink of 5 uses 50 by 10.
  const int level = shrink >= 4 ? 2 : 1;
  if (e.smallerFor != e.revision) {
    e.smaller[0].reset();
    e.smaller[1].reset();
    e.smallerFor = e.revision;
  }
  std::unique_ptr<Texture>& t = e.smaller[level - 1];
  if (!t) {
    const Image& full = e.texture->image();
    // Averaged down (the resize filters what it drops), so thin strokes stay as lighter ink.
    t = std::make_unique<Texture>(full.resized(std::max(1, full.width() >> level), std::max(1, full.height() >> level)));
    ++stats_.textUploads;
  }
  return t.get();
}

// Caches overlay text by its content and look, as it has no object to key on. Whatever alters the
// pixels must be part of the key; `ppu` is in it because a new output scale needs a new raster.
// Colours equal to three decimals share a picture.
const Texture* Device::overlayText(const std::string& text, int fontSize, Rgba color, float boxWidth, float ppu,
                                   float& w, float& h) {
  char key[96];
  std::snprintf(key, sizeof key, "|%d|%.3f|%.3f|%.3f|%.3f|%.2f|%.3f", fontSize, color.r, color.g, color.b, color.a,
                boxWidth, ppu);
  // The key is built in a kept string: looking up a picture made before allocates nothing.
  overlayKey_.assign(text);
  overlayKey_.append(key);
  auto found = overlayTextures_.find(overlayKey_);
  if (found == overlayTextures_.end()) found = overlayTextures_.emplace(overlayKey_, TextEntry{}).first;
  TextEntry& e = found->second;
  e.lastUsed = frame_;
  if (!e.texture) {
    TextStyle style;
    style.fontSize = fontSize;
    style.color = color;
    style.align = TextStyle::Align::Left;
    style.boxWidth = boxWidth;
    e.texture = std::make_unique<Texture>(rasterizeText(text, style, ppu));
    // Pixels back to overlay units: 300 pixels at a ppu of 1.5 are 200 units wide.
    e.width = float(e.texture->width()) / ppu;
    e.height = float(e.texture->height()) / ppu;
    ++stats_.textUploads;
  }
  w = e.width;
  h = e.height;
  return e.texture->width() ? e.texture.get() : nullptr;
}

// Fills hiddenTags_ with the labels that should give way to others on screen. It needs the
// finished item list and must run before the draw loop, which looks each decluttering label up
// there.
void Device::declutterLabels(const Camera& cam, const std::vector<DrawItem>& items, const Mat4& viewProj,
                             const Viewport& vp) {
  // Cleared before the early returns, so labels hidden for a previous camera do not stay hidden
  // for this one.
  hiddenTags_.clear();
  if (cam.orthographic) return;
  tagBoxes_.clear();
  tagLabels_.clear();
  for (const DrawItem& it : items) {
    if (it.kind != DrawKind::Label) continue;
    auto* l = static_cast<const TextLabel*>(it.ptr);
    if (!l->declutter()) continue;
    float w, h;
    if (!labelTexture(*l, w, h)) continue;
    const float x0 = labelLeftEdge(*l, w);
    const Vec3 corners[4] = {{x0, -h / 2, 0}, {x0 + w, -h / 2, 0}, {x0 + w, h / 2, 0}, {x0, h / 2, 0}};
    // The box starts inside out, so the first corner sets both its minimum and its maximum.
    TagBox box{1e30f, 1e30f, -1e30f, -1e30f, it.depth};
    bool ahead = true;
    for (const Vec3& c : corners) {
      float sx, sy;
      ahead = viewportPixel(viewProj, l->node().transformPoint(c), vp.w, vp.h, sx, sy);
      if (!ahead) break;
      box.x0 = std::min(box.x0, sx), box.x1 = std::max(box.x1, sx);
      box.y0 = std::min(box.y0, sy), box.y1 = std::max(box.y1, sy);
    }
    if (!ahead) continue;  // the near plane clips it anyway
    tagBoxes_.push_back(box);
    // Pushed together with the box: index i means the same label in tagBoxes_, tagLabels_ and
    // tagShown_.
    tagLabels_.push_back(l);
  }
  // A single tag has nothing to overlap.
  if (tagBoxes_.size() < 2) return;
  declutterTags(tagBoxes_, tagOrder_, tagShown_);
  for (size_t i = 0; i < tagLabels_.size(); ++i)
    if (!tagShown_[i]) hiddenTags_.push_back(tagLabels_[i]);
}

// Gathers every visible transparent item of all kinds into one list, sorts it, then draws it in
// that order. Blending depends on what is already in the target, so items can be merged into one
// draw only when they are neighbours in the list.
void Device::drawTransparent(const Camera& cam, const FrameScene& scene, const Mat4& viewProj, const Frustum& view,
                             const Viewport& vp) {
  const SceneNode& cn = cam.node();
  Vec3 eye = cn.position(), fwd = cn.forward(), camRight = cn.right(), camUp = cn.up();
  // Depth is measured along the view direction, not as straight distance: a node 3 to the side and
  // 4 ahead has depth 4.
  auto depthOf = [&](const SceneNode& n) { return Vec3::dot(n.position() - eye, fwd); };
  std::vector<DrawItem>& items = items_;
  std::vector<RibbonPoint>& ribbon = ribbon_;
  items.clear();
  for (const MeshRenderer* m : scene.meshes)
    if (cam.seesLayer(m->node().layer()) && m->drawMaterial().transparent() && inView(*m, view))
      items.push_back({m->sortingOrder, depthOf(m->node()), DrawKind::Mesh, m});
  for (const SpriteRenderer* s : scene.sprites)
    if (cam.seesLayer(s->node().layer())) items.push_back({s->sortingOrder, depthOf(s->node()), DrawKind::Sprite, s});
  for (const TextLabel* l : scene.labels)
    if (cam.seesLayer(l->node().layer()) && !l->text().empty())
      items.push_back({l->sortingOrder(), depthOf(l->node()), DrawKind::Label, l});
  for (const LineRenderer* l : scene.lines)
    if (cam.seesLayer(l->node().layer()) && l->positionCount() >= 2)
      items.push_back({l->sortingOrder, depthOf(l->node()), DrawKind::Line, l});
  for (const TrailRenderer* t : scene.trails)
    if (t->isActiveAndEnabled() && cam.seesLayer(t->node().layer()) && !t->points().empty())
      items.push_back({t->sortingOrder, depthOf(t->node()), DrawKind::Trail, t});
  for (const ParticleSystem* p : scene.particles)
    if (cam.seesLayer(p->node().layer()) && !p->particles().empty())
      items.push_back({p->sortingOrder, depthOf(p->node()), DrawKind::Particles, p});
  // Lower sorting order first, then far before near, so nearer things blend over farther ones.
  // Being stable, the sort keeps full ties in gathering order, meshes before sprites before labels
  // and so on, instead of letting them flicker between frames.
  std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.order != b.order ? a.order < b.order : a.depth > b.depth;
  });

  declutterLabels(cam, items, viewProj, vp);

  // Read once, so all trails age against the same moment.
  double now = Time::time();
  // Whether every sprite gathered for the next draw is pixel exact.
  bool runExact = true;
  for (const DrawItem& it : items) {
    switch (it.kind) {
      case DrawKind::Mesh: {
        auto* m = static_cast<const MeshRenderer*>(it.ptr);
        setBlend(m->drawMaterial().blend == Material::Blend::Additive ? BlendMode::Additive : BlendMode::Alpha);
        // Drawn alone to keep its place in the order. No quads are waiting at this point, because
        // a sprite run is flushed before an item of another kind.
        drawMeshes(batchKey(*m, nullptr, nullptr), &m, 1, viewProj);
        break;
      }
      case DrawKind::Sprite: {
        auto* s = static_cast<const SpriteRenderer*>(it.ptr);
        const SceneNode& n = s->node();
        // Sprites gathered earlier in the run lie before `first`; the checks below must look at
        // this sprite's vertices alone.
        const size_t first = quadVerts_.size();
        Vec2 sz = s->drawSize();
        // The pivot is a fraction of the size: width 2 with pivot 0.25 spans -0.5 to 1.5. A
        // negative size puts x1 left of x0, which mirrors the picture.
        float x0 = -s->pivot.x * sz.x, x1 = x0 + sz.x, y0 = -s->pivot.y * sz.y, y1 = y0 + sz.y;
        float xs[4], us[4], ys[4], vs[4];
        if (s->sliceGrid(xs, us, ys, vs)) {
          // Nine cells in one draw; a negative size mirrors the grid like the plain quad.
          const float sx = sz.x < 0 ? -1.f : 1.f, sy = sz.y < 0 ? -1.f : 1.f;
          for (float& u : us) u = s->flipX ? 1.f - u : u;
          // Pictures are stored top row first, as the plain quad samples them: v counts from
          // the top unless flipped.
          for (float& v : vs) v = s->flipY ? v : 1.f - v;
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
              // Cells run from grid line j up to j + 1, and the upper line's v is passed first,
              // matching the plain quad: unflipped, a grid v of 1 has become 0, the picture's top
              // row.
              const float ax = x0 + sx * xs[i], bx = x0 + sx * xs[i + 1], ay = y0 + sy * ys[j], by = y0 + sy * ys[j + 1];
              appendQuad(quadVerts_, n.transformPoint({ax, ay, 0}), n.transformPoint({bx, ay, 0}),
                         n.transformPoint({bx, by, 0}), n.transformPoint({ax, by, 0}), s->color, us[i], vs[j + 1],
                         us[i + 1], vs[j]);
            }
        } else {
          float u0 = s->flipX ? 1.f : 0.f, u1 = 1.f - u0, v0 = s->flipY ? 1.f : 0.f, v1 = 1.f - v0;
          appendQuad(quadVerts_, n.transformPoint({x0, y0, 0}), n.transformPoint({x1, y0, 0}),
                     n.transformPoint({x1, y1, 0}), n.transformPoint({x0, y1, 0}), s->color, u0, v0, u1, v1);
        }
        // A sprite wholly off screen (a trail's spark parked far away) sends nothing.
        if (verticesOutsideView(quadVerts_.data() + first, quadVerts_.size() - first, viewProj))
          quadVerts_.resize(first);
        else
          runExact = runExact && pixelExact(first, s->drawTexture(), viewProj, vp);
        // Sprites next to each other in the order that share a picture and blend go in one
        // draw: the picture is the same, and a software rasteriser pays for every draw.
        const DrawItem* next = &it + 1 != items.data() + items.size() ? &it + 1 : nullptr;
        const auto* ns = next && next->kind == DrawKind::Sprite ? static_cast<const SpriteRenderer*>(next->ptr) : nullptr;
        // This also runs for a sprite just dropped as off screen, since earlier ones of its run
        // may still be waiting. If none are, flushQuads returns at once.
        if (!ns || ns->drawTexture() != s->drawTexture() || ns->additive != s->additive) {
          flushQuads(viewProj, s->drawTexture(), s->additive ? BlendMode::Additive : BlendMode::Alpha, 0, runExact);
          // The next run starts afresh; one inexact sprite rules out nearest sampling only for its
          // own draw.
          runExact = true;
        }
        break;
      }
      case DrawKind::Label: {
        auto* l = static_cast<const TextLabel*>(it.ptr);
        // Asking declutter() first spares other labels the search through the list.
        if (l->declutter() && std::find(hiddenTags_.begin(), hiddenTags_.end(), l) != hiddenTags_.end()) break;
        float w, h;
        const Texture* tex = labelTexture(*l, w, h);
        if (!tex) break;
        const float x0 = labelLeftEdge(*l, w);
        const SceneNode& n = l->node();
        const size_t first = quadVerts_.size();
        // White leaves the picture's own colours unchanged.
        appendQuad(quadVerts_, n.transformPoint({x0, -h / 2, 0}), n.transformPoint({x0 + w, -h / 2, 0}),
                   n.transformPoint({x0 + w, h / 2, 0}), n.transformPoint({x0, h / 2, 0}), Rgba::white());
        if (verticesOutsideView(quadVerts_.data() + first, quadVerts_.size() - first, viewProj)) {
          quadVerts_.resize(first);
          break;
        }
        // Far down the road a tag samples a copy of its picture averaged to about its size.
        if (!cam.orthographic)
          tex = shrunkLabelTexture(*l, quadShrink(quadVerts_.data() + first, tex->width(), tex->height(), viewProj,
                                                  vp.w, vp.h));
        // The quad keeps the size from the full picture even when a smaller copy is sampled.
        // pixelExact is an argument, so it is evaluated while the vertices are still in the batch.
        flushQuads(viewProj, tex, BlendMode::Alpha, 0, pixelExact(first, tex, viewProj, vp));
        break;
      }
      case DrawKind::Line: {
        auto* l = static_cast<const LineRenderer*>(it.ptr);
        int n = l->positionCount();
        // A loop visits its first point again at the end: 4 points give count 5, and i = 4 wraps
        // to point 0 with f = 1. Width and colour follow the point index, not the length along the
        // line.
        int count = l->loop ? n + 1 : n;
        ribbon.clear();
        for (int i = 0; i < count; ++i) {
          float f = count > 1 ? float(i) / float(count - 1) : 0.f;
          ribbon.push_back({l->worldPoint(i % n), l->startWidth + (l->endWidth - l->startWidth) * f,
                            Rgba::lerp(l->startColor, l->endColor, f), f});
        }
        appendRibbon(quadVerts_, ribbon, eye, fwd, cam.orthographic);
        flushQuads(viewProj, l->texture.get(), l->additive ? BlendMode::Additive : BlendMode::Alpha);
        break;
      }
      case DrawKind::Trail: {
        auto* t = static_cast<const TrailRenderer*>(it.ptr);
        const auto& pts = t->points();
        // A floor above zero, because the age is divided by it.
        float life = t->time > 1e-6f ? t->time : 1e-6f;
        ribbon.clear();
        auto add = [&](Vec3 p, double age) {
          // With a life of 2, a point of age 0.5 gets f = 0.25, so widths from 1 to 0 give 0.75
          // there. Points older than the life keep the end width and colour.
          float f = std::clamp(float(age / life), 0.f, 1.f);
          ribbon.push_back({p, t->startWidth + (t->endWidth - t->startWidth) * f, t->colorGradient.evaluate(f), f});
        };
        // The node's present position leads with age 0, so the ribbon reaches the moving object
        // even between recorded points. The loop after it walks the stored points from the back.
        add(t->node().position(), 0.0);
        for (size_t i = pts.size(); i-- > 0;) add(pts[i].position, now - pts[i].birth);
        appendRibbon(quadVerts_, ribbon, eye, fwd, cam.orthographic);
        flushQuads(viewProj, t->texture.get(), t->additive ? BlendMode::Additive : BlendMode::Alpha);
        break;
      }
      case DrawKind::Particles: {
        auto* ps = static_cast<const ParticleSystem*>(it.ptr);
        const SceneNode& n = ps->node();
        for (const Particle& p : ps->particles()) {
          Vec3 c = ps->worldSpace() ? p.position : n.transformPoint(p.position);
          // Half the size, since the corners are offset both ways from the centre; rotation is in
          // degrees.
          float h = p.size * 0.5f, rad = p.rotation * 3.14159265f / 180.f;
          float cs = std::cos(rad), sn = std::sin(rad);
          // The camera's axes are turned within the view plane, so the quad keeps facing the
          // camera. At 90 degrees r becomes camUp * h and u becomes -camRight * h, a
          // counterclockwise turn on screen.
          Vec3 r = (camRight * cs + camUp * sn) * h, u = (camUp * cs - camRight * sn) * h;
          appendQuad(quadVerts_, c - r - u, c + r - u, c + r + u, c - r + u, p.color);
        }
        const Texture* tex = ps->drawTexture();
        // A system goes out as one draw, its particles blended in list order without sorting by
        // depth. Without a picture of its own it uses dot_.
        flushQuads(viewProj, tex ? tex : &dot_, ps->additive ? BlendMode::Additive : BlendMode::Alpha);
        break;
      }
    }
  }
  // Blending goes off again so that opaque drawing afterwards does not mix with the target.
  setBlend(BlendMode::Opaque);
}

// Draws the overlay items over the finished picture in `vp`. Depth is neither tested nor written,
// so the draw order alone decides what covers what.
void Device::drawOverlay(const Viewport& vp) {
  const Overlay& ov = Overlay::get();
  if (ov.items().empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, vp.fbo);
  glViewport(vp.x, vp.y, vp.w, vp.h);
  glScissor(vp.x, vp.y, vp.w, vp.h);
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // Items are placed in a fixed 768 by 1024 space with y upwards, whatever the viewport's pixel
  // size: at 1536 by 2048 pixels one unit covers two.
  Mat4 mvp = Mat4::ortho(0, 768, 0, 1024, -1, 1);
  ov.drawOrder(order_);
  for (size_t i : order_) {
    const Overlay::Item& it = ov.items()[i];
    const ScreenRect& r = it.rect;
    if (it.kind == Overlay::Item::Texture) {
      appendQuad(quadVerts_, {r.x, r.y, 0}, {r.x + r.w, r.y, 0}, {r.x + r.w, r.y + r.h, 0}, {r.x, r.y + r.h, 0},
                 it.color);
      // Flushed per item, as the next may use another picture and must land on top.
      flushQuads(mvp, it.tex, BlendMode::Alpha);
    } else {
      float w, h;
      const Texture* tex = overlayText(it.text, it.fontSize, it.color, r.w, vp.pixelsPerUnit(), w, h);
      if (!tex) continue;
      // Text hangs from the top of its rectangle: y = 100, height 50 and a picture 30 high fill
      // 120 to 150. Taller text runs out below the rectangle.
      float top = r.y + r.h;
      appendQuad(quadVerts_, {r.x, top - h, 0}, {r.x + w, top - h, 0}, {r.x + w, top, 0}, {r.x, top, 0},
                 Rgba::white());
      flushQuads(mvp, tex, BlendMode::Alpha);
    }
  }
  // glClear obeys the depth mask, so leaving it off would keep later depth clears from having any
  // effect.
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace vr::gl
