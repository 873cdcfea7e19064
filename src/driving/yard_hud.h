// In a yard the HUD at the top (the driver's display and the indicators either side of it) fades
// while the painted bay lies under it on the screen, through whichever driving camera is up, so
// that the player sees the bay's lines; it comes back once the bay is clear of it. The parking
// hint's line moves out of the bay's way the same way: at the bottom, or under the display.
#pragma once

#include <array>
#include <vector>

#include "platform/engine.h"

class gameplay;

namespace driving {

class Guidance;

class YardHud : public eng::Component {
 public:
  gameplay* gp = nullptr;
  Guidance* guidance = nullptr;            // its panel's colour is set each frame: faded there
  std::vector<eng::GameObject*> parts;     // the top HUD's objects (display, indicators)
  std::array<eng::Vec3, 4> bay_corners{};  // the painted bay's corners on the ground
  eng::RectTransform* hint = nullptr;      // the parking hint's sign
  float hint_low_y = -16.0f;               // its place from the bottom edge (reference pixels)
  float hint_high_y = 182.0f;              // or from the top, under the driver's display
  eng::Vec2 bay_centre{0.0f};
  float near_bay = 30.0f;  // metres: farther off, the bay is not yet being judged
  float faded = 0.25f;     // opacity while the bay is under the HUD
  float rate = 4.0f;       // opacity per second on the way
  float fade() const { return fade_; }
  bool covers() const { return covers_; }

  void LateUpdate() override;

 private:
  struct Base {
    eng::Graphic* g;
    eng::Vec4 color;
  };
  void collect();
  bool bay_on_screen(eng::Vec4& bay);
  void place_hint(const eng::Vec4* bay);
  std::vector<Base> base_;
  std::vector<std::pair<eng::Button*, eng::Vec4>> buttons_;
  bool collected_ = false, covers_ = false;
  float fade_ = 1.0f;
};

// The screen rectangle (x, y, w, h in pixels) that points cover through `cam` on a screen of
// `size`; false when none of them is in front of the camera.
bool screen_bounds(const eng::Camera& cam, const eng::Vec3* points, int n, eng::Vec2 size,
                   eng::Vec4& out);

}  // namespace driving
