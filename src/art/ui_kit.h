// Small builders for the UI of the scenes: canvases, panels, buttons, texts, images.
// Positions are reference pixels (1280x720 canvas, y down) relative to an anchor of the parent.
#pragma once

#include <functional>
#include <string>

#include "platform/engine.h"

namespace art {

// Common anchors (x, y in 0..1 of the parent, y down).
inline constexpr eng::Vec2 kTopLeft{0, 0}, kTop{0.5f, 0}, kTopRight{1, 0}, kLeft{0, 0.5f},
    kCenter{0.5f, 0.5f}, kRight{1, 0.5f}, kBottomLeft{0, 1}, kBottom{0.5f, 1}, kBottomRight{1, 1};

// The palette of the game's UI.
namespace color {
inline constexpr eng::Vec4 panel{0.06f, 0.09f, 0.16f, 0.88f};
inline constexpr eng::Vec4 dim{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr eng::Vec4 primary{0.98f, 0.66f, 0.12f, 1.0f};    // amber
inline constexpr eng::Vec4 secondary{0.18f, 0.48f, 0.86f, 1.0f};  // blue
inline constexpr eng::Vec4 good{0.20f, 0.72f, 0.35f, 1.0f};
inline constexpr eng::Vec4 bad{0.86f, 0.22f, 0.20f, 1.0f};
inline constexpr eng::Vec4 neutral{0.28f, 0.32f, 0.40f, 1.0f};
inline constexpr eng::Vec4 white{1, 1, 1, 1};
inline constexpr eng::Vec4 black{0, 0, 0, 1};
inline constexpr eng::Vec4 text_dark{0.08f, 0.08f, 0.1f, 1.0f};
}  // namespace color

// A screen-space canvas root.
eng::GameObject& canvas(eng::Engine& e, const std::string& name, int sort_order = 0);

// Positions obj's RectTransform (adds one if missing): anchored at `anchor` of its parent with the
// pivot at the same relative point unless given.
eng::RectTransform& place(eng::GameObject& obj, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size);
eng::RectTransform& place(eng::GameObject& obj, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                          eng::Vec2 pivot);
// Stretches obj over its whole parent (with an inset margin in reference pixels).
eng::RectTransform& stretch(eng::GameObject& obj, float margin = 0.0f);

// A full-parent panel with a background (alpha 0 = invisible, takes no touches).
eng::GameObject& panel(eng::GameObject& parent, const std::string& name,
                       eng::Vec4 bg = {0, 0, 0, 0});

eng::Image& image(eng::GameObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos,
                  eng::Vec2 size, eng::Vec4 color, bool takes_touches = false);

eng::Text& text(eng::GameObject& parent, const std::string& name, const std::string& s,
                eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size, float font_size = 28.0f,
                eng::Vec4 color = color::white, eng::TextAlign align = eng::TextAlign::Center);

// A button bound to `op`: a rounded image that takes touches, a Button, and a centred label
// (child "label"). on_click runs on release inside the button.
eng::Button& button(eng::GameObject& parent, const std::string& name, const std::string& op,
                    const std::string& label, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size,
                    eng::Vec4 color, std::function<void()> on_click, float font_size = 26.0f);

}  // namespace art
