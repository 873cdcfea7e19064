// Helpers of the menu tests: open the menu scene of a harness and walk its panels by pressing
// the same buttons a player would.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "menu/mainmanu.h"
#include "support/scene_fixture.h"

namespace menutest {

// Harness options of the menu tests.
inline bt::Options in_dir(const std::string& dir) {
  bt::Options o;
  o.data_dir = dir;
  return o;
}
inline bt::Options offline() {
  bt::Options o;
  o.offline = true;
  return o;
}
inline bt::Options no_physics() {
  bt::Options o;
  o.physics = false;
  return o;
}

inline mainmanu& menu(bt::Harness& h) {
  auto* m = h.comp<mainmanu>();
  EXPECT_NE(m, nullptr) << "no menu controller in the scene";
  return *m;
}

// Loads "mainmanu" and runs a frame so its start and first per-frame work have run.
inline mainmanu& open_menu(bt::Harness& h) {
  h.load("mainmanu");
  h.frames(1);
  return menu(h);
}

inline void press_ok(bt::Harness& h, const std::string& op) {
  EXPECT_TRUE(h.press(op)) << "no shown button for " << op;
}

inline void to_showroom(bt::Harness& h) {
  press_ok(h, "maintobus");
}

inline void to_mode(bt::Harness& h) {
  to_showroom(h);
  press_ok(h, "bustomod");
}

inline void to_levels(bt::Harness& h, bool pickup) {
  to_mode(h);
  press_ok(h, pickup ? "modetopick" : "modetoparking");
  h.frames(1);  // the panel's lock display starts on the frame after it is shown
}

// The lock image over a level button (levels 2 to 10) of the pick-up or parking panel.
inline eng::GameObject* lock_of(bt::Harness& h, bool pickup, int level) {
  eng::GameObject* panel = h.obj(pickup ? "pick_level" : "parking_level");
  return panel ? panel->child("lock" + std::to_string(level)) : nullptr;
}

}  // namespace menutest
