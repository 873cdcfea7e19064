/*
 * Builds UI objects in code: each builder creates a named object, and those below a canvas hang
 * from the given parent. Layout goes through place() for a fixed size at one anchor point or
 * stretch() for filling the parent, and both write every layout field. Visual components are added
 * after that, and the returned reference lets the caller adjust the result.
 */
#include "art/ui_kit.h"

namespace art {

eng::GameObject& canvas(eng::Engine& e, const std::string& name, int sort_order) {
  eng::GameObject& o = e.create(name);
  o.add<eng::Canvas>().sort_order = sort_order;
  return o;
}

eng::RectTransform& place(eng::GameObject& obj, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
  // The anchor doubles as pivot, so a box at {1, 1} with pos {-20, -20} keeps its bottom-right
  // corner 20 px inside the parent's.
  return place(obj, anchor, pos, size, anchor);
}

eng::RectTransform& place(eng::GameObject& obj, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                          eng::Vec2 pivot) {
  auto* rt = obj.get<eng::RectTransform>();
  // An existing RectTransform is reused, so calling this again moves the object.
  if (!rt) rt = &obj.add<eng::RectTransform>();
  // Equal anchors make size the real size, independent of the parent's.
  rt->anchor_min = rt->anchor_max = anchor;
  rt->pivot = pivot;
  rt->anchored_position = pos;
  rt->size = size;
  return *rt;
}

eng::RectTransform& stretch(eng::GameObject& obj, float margin) {
  auto* rt = obj.get<eng::RectTransform>();
  if (!rt) rt = &obj.add<eng::RectTransform>();
  rt->anchor_min = {0, 0};
  rt->anchor_max = {1, 1};
  rt->pivot = {0.5f, 0.5f};
  rt->anchored_position = {0, 0};
  // With the anchors at opposite corners, size is added to the parent's: margin 10 in 1280x720
  // gives -20, so 1260x700.
  rt->size = {-2 * margin, -2 * margin};
  return *rt;
}

eng::GameObject& panel(eng::GameObject& parent, const std::string& name, eng::Vec4 bg) {
  eng::GameObject& o = parent.engine().create(name, &parent);
  stretch(o);
  // At zero alpha no Image is added, leaving a pure layout container.
  if (bg.a > 0) {
    auto& img = o.add<eng::Image>();
    img.color = bg;
    img.raycast_target = true;  // a visible panel blocks touches to what lies under it
  }
  return o;
}

eng::Image& image(eng::GameObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                  eng::Vec2 size, eng::Vec4 color, bool takes_touches) {
  eng::GameObject& o = parent.engine().create(name, &parent);
  place(o, anchor, pos, size);
  auto& img = o.add<eng::Image>();
  img.color = color;
  img.raycast_target = takes_touches;
  return img;
}

eng::Text& text(eng::GameObject& parent, const std::string& name, const std::string& s,
                eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, float font_size, eng::Vec4 color,
                eng::TextAlign align) {
  eng::GameObject& o = parent.engine().create(name, &parent);
  place(o, anchor, pos, size);
  auto& t = o.add<eng::Text>();
  t.text = s;
  t.font_size = font_size;
  t.color = color;
  t.align = align;
  return t;
}

eng::Button& button(eng::GameObject& parent, const std::string& name, const std::string& op,
                    const std::string& label, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                    eng::Vec4 color, std::function<void()> on_click, float font_size) {
  eng::GameObject& o = parent.engine().create(name, &parent);
  place(o, anchor, pos, size);
  auto& img = o.add<eng::Image>();
  img.color = color;
  // The shorter side sets the rounding: 200x60 gives a radius of 13.2.
  img.corner_radius = std::min(size.x, size.y) * 0.22f;
  img.raycast_target = true;
  auto& b = o.add<eng::Button>();
  b.op = op;
  b.on_click = std::move(on_click);
  b.normal_color = color;
  // Pressing darkens only the RGB part; alpha stays as given.
  b.pressed_color = eng::Vec4(glm::vec3(color) * 0.75f, color.a);
  if (!label.empty()) {
    // The parameter named color doesn't hide the namespace here, because lookup before :: ignores
    // variables.
    auto& t = text(o, "label", label, kCenter, {0, 0}, size, font_size, color::white);
    t.bold = true;
  }
  return b;
}

}  // namespace art
