// Small builders for render tests: a canvas and buttons made from the engine's own components,
// so the tests do not depend on the game's UI kit.
#pragma once

#include <string>

#include "platform/engine.h"

namespace rt {

inline eng::GameObject& canvas(eng::Engine& e, int order = 0) {
  eng::GameObject& c = e.create("canvas");
  c.add<eng::Canvas>().sort_order = order;
  return c;
}

// An element centred at `centre` (reference pixels from the top-left) of `size`.
inline eng::RectTransform& place(eng::GameObject& o, eng::Vec2 centre, eng::Vec2 size) {
  auto* rt = o.get<eng::RectTransform>();
  if (!rt) rt = &o.add<eng::RectTransform>();
  rt->anchor_min = rt->anchor_max = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  rt->anchored_position = centre;
  rt->size = size;
  return *rt;
}

inline eng::Image& image(eng::Engine& e, eng::GameObject& parent, const std::string& name,
                         eng::Vec2 centre, eng::Vec2 size, eng::Vec4 color) {
  eng::GameObject& o = e.create(name, &parent);
  place(o, centre, size);
  eng::Image& img = o.add<eng::Image>();
  img.color = color;
  return img;
}

inline eng::Button& button(eng::Engine& e, eng::GameObject& parent, const std::string& op,
                           eng::Vec2 centre, eng::Vec2 size, eng::Vec4 color, int* clicks) {
  eng::Image& img = image(e, parent, op, centre, size, color);
  eng::Button& b = img.object().add<eng::Button>();
  b.op = op;
  if (clicks) b.on_click = [clicks] { ++*clicks; };
  return b;
}

}  // namespace rt
