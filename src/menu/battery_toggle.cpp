/*
 * Flips a stored setting and redraws the button from it. No copy is kept here: label and colours
 * are derived from the store after each change.
 */
#include "menu/battery_toggle.h"

#include "state/keys.h"

namespace menu {

void BatteryToggle::Start() {
  show_state();
}

bool BatteryToggle::on() const {
  return engine().store().get_int(keys::fps30) != 0;
}

void BatteryToggle::toggle() {
  engine().store().set_int(keys::fps30, on() ? 0 : 1);
  show_state();
}

void BatteryToggle::show_state() {
  const bool saver = on();
  if (label) label->text = saver ? "30 fps: On" : "30 fps: Off";
  if (!button) return;
  const eng::Vec4 c = saver ? on_color : off_color;
  if (auto* img = button->object().get<eng::Image>()) img->color = c;
  button->normal_color = c;
  // Three quarters of the colour's brightness, with alpha unchanged.
  button->pressed_color = eng::Vec4(eng::Vec3(c) * 0.75f, c.a);
}

}  // namespace menu
