// The battery saver switch on the main panel: one button that flips the store key "fps30"
// (levels drawn at 30 frames a second instead of 60, the menu's showroom at rest when untouched
// for 15 s: menu/attract_rest.h) and says how it stands. The key is read every frame, so a press
// takes effect at once.
#pragma once

#include "platform/engine.h"

namespace menu {

class BatteryToggle : public eng::Component {
 public:
  eng::Button* button = nullptr;  // on this object or another; its image shows the state
  eng::Text* label = nullptr;
  eng::Vec4 on_color{1.0f}, off_color{1.0f};

  void Start() override;
  // The button's handler.
  void toggle();
  bool on() const;

 private:
  void show_state();
};

}  // namespace menu
