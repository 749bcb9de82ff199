#include "shell/splash_loader.h"

#include "platform/render/overlay.h"
#include "platform/scene/world.h"
#include "platform/text/text_raster.h"
#include "core/game_defs.h"

void clSplashLoader::onUpdate() {
  // Held by handle: a loader that destroyed itself this frame still resolves until the frame
  // ends, so the overlay goes in the next frame whatever the order of the two updates.
  vr::World& w = node().world();
  if (!pLoader) pLoader = w.findByPath(cLOADER_PATH);
  if (!pLoader) w.destroy(&node());
}

void clSplashScreen::declare(vr::TypeBuilder<clSplashScreen>& t) {
  t.field<&clSplashScreen::title>("title");
  t.field<&clSplashScreen::fontSize>("fontSize");
  t.field<&clSplashScreen::titleColor>("titleColor");
  t.field<&clSplashScreen::backColor>("backColor");
  t.field<&clSplashScreen::titleY>("titleY");
  t.field<&clSplashScreen::depth>("depth");
  t.field<&clSplashScreen::accentColor>("accentColor");
}

void clSplashScreen::onStart() {
  // The overlay draws labels left-aligned from a corner: measure once to centre the title.
  vr::TextStyle style;
  style.fontSize = fontSize;
  pTitleWidth = float(vr::rasterizeText(title, style).width());
}

void clSplashScreen::onLateUpdate() {
  const float w = float(clGameDefs::cSCREEN_VIRTUAL_WIDTH), h = float(clGameDefs::cSCREEN_VIRTUAL_HEIGHT);
  vr::Overlay& ov = vr::Overlay::get();
  ov.drawTexture(vr::ScreenRect{0, 0, w, h}, nullptr, backColor, depth);
  // A little wider than measured, so the overlay's own wrapping never breaks the title.
  const float boxW = pTitleWidth + float(fontSize);
  const float x = (w - boxW) * 0.5f + float(fontSize) * 0.5f;
  ov.drawLabel(vr::ScreenRect{x, titleY - float(fontSize) * 1.5f, boxW, float(fontSize) * 1.5f}, title, fontSize,
               titleColor, depth);
  if (accentColor.a <= 0) return;
  // Three speed lines under the title, shorter and fainter towards the left.
  const float right = x + pTitleWidth, bar = float(fontSize) * 0.08f;
  const float lengths[] = {1.0f, 0.7f, 0.4f};
  for (int i = 0; i < 3; ++i) {
    const float len = pTitleWidth * lengths[i];
    const float y = titleY - float(fontSize) * 1.5f - bar * (2.5f + 2.5f * float(i));
    vr::Rgba c = accentColor;
    c.a *= 1.0f - 0.3f * float(i);
    ov.drawTexture(vr::ScreenRect{right - len, y, len, bar}, nullptr, c, depth);
  }
}
