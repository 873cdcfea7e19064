#include "render/ui_pass.h"

#include <algorithm>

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

void draw_ui(eng::Engine& engine, Painter& painter, TextureCache& textures) {
  for (const eng::UiElement& el : engine.ui_elements()) {
    if (const auto* img = dynamic_cast<const eng::Image*>(el.graphic)) {
      Box2D b;
      b.rect = el.rect;
      b.color = image_draw_color(*img);
      b.radius = img->corner_radius * el.scale;
      b.outline = img->outline;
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
