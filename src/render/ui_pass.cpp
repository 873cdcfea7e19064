/*
 * Works out what the UI hides of the screen and paints the UI itself, both from
 * engine.ui_elements() in draw order. screen_cover walks it from the topmost element down, draw_ui
 * from a given index up. ScreenCover::cover fits draw_ui's `first`: -1 is clamped to 0 and draws
 * everything. Both take an image's colour from image_draw_color, so the opacity judged is the
 * opacity drawn.
 */
#include "render/ui_pass.h"

#include <algorithm>

#include "platform/ad_overlay.h"

namespace render {

eng::Vec4 image_draw_color(const eng::Image& image) {
  eng::Vec4 c = image.color;
  if (const auto* b = image.object().get<eng::Button>(); b && b->enabled()) {
    if (!b->interactable)
      c *= b->disabled_color;
    else if (b->held())
      c *= b->pressed_color;
    else
      c *= b->normal_color;
  }
  return c;
}

ScreenCover screen_cover(eng::Engine& engine, int width, int height) {
  const auto& els = engine.ui_elements();
  ScreenCover c;
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  if (const auto* ads = engine.service<ads::AdOverlay>(); ads && ads->fullscreen_shown()) {
    // One past the last index, so a draw_ui started there loops zero times.
    c.cover = static_cast<int>(els.size());
    return c;
  }
  float left = 0, top = 0, right = fw, bottom = fh;  // the open part's edges
  for (int i = static_cast<int>(els.size()) - 1; i >= 0; --i) {
    const eng::UiElement& el = els[static_cast<size_t>(i)];
    const auto* img = dynamic_cast<const eng::Image*>(el.graphic);
    // A sprite's texels may be see-through and rounded corners leave gaps, so neither counts as
    // hiding.
    if (!img || img->sprite || img->corner_radius > 0) continue;
    const eng::Rect& r = el.rect;
    const bool tall = r.y <= 0 && r.y + r.h >= fh, wide = r.x <= 0 && r.x + r.w >= fw;
    if (!tall && !wide) continue;
    const float alpha = image_draw_color(*img).a;
    if (tall && wide) {
      if (alpha >= 0.999f) {
        c.cover = i;
        return c;
      }
      if (alpha >= kDimmingAlpha) c.dimmed = true;
      continue;
    }
    if (alpha < 0.999f) continue;
    // A band from one edge: what lies under it is hidden.
    if (tall && r.x <= 0) left = std::max(left, r.x + r.w);
    // On a 1280 wide screen, bands at x 0 to 300 and 1000 to 1280 leave left = 300, right = 1000:
    // 700 open.
    if (tall && r.x + r.w >= fw) right = std::min(right, r.x);
    if (wide && r.y <= 0) top = std::max(top, r.y + r.h);
    if (wide && r.y + r.h >= fh) bottom = std::min(bottom, r.y);
  }
  // Bands that meet or overlap give a zero size, not a negative one.
  c.open = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
  return c;
}

void draw_ui(eng::Engine& engine, Painter& painter, TextureCache& textures, int first) {
  const auto& els = engine.ui_elements();
  for (size_t i = static_cast<size_t>(std::max(first, 0)); i < els.size(); ++i) {
    const eng::UiElement& el = els[i];
    if (const auto* img = dynamic_cast<const eng::Image*>(el.graphic)) {
      Box2D b;
      b.rect = el.rect;
      b.color = image_draw_color(*img);
      b.radius = img->corner_radius * el.scale;
      b.outline = img->outline;
      // A visible outline keeps at least one pixel: at scale 0.4, 0.8 becomes 1.
      b.outline_width = img->outline.a > 0 ? std::max(1.0f, 2.0f * el.scale) : 0.0f;
      b.texture = img->sprite ? textures.get(*img->sprite, false) : 0;
      painter.box(b);
    } else if (const auto* txt = dynamic_cast<const eng::Text*>(el.graphic)) {
      painter.text(el.rect, txt->text, txt->font_size * el.scale, txt->bold, txt->color,
                   txt->align);
    }
  }
}

}  // namespace render
