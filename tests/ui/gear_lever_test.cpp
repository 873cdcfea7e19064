// The cockpit's gear lever as a finger meets it on every screen shape: a touch on a letter picks
// that gear, and the lit plate lies behind the letter the lever stands in, keys and code alike.
#include <gtest/gtest.h>

#include <string>

#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "platform/ui_router.h"
#include "platform/vehicle.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace {

using eng::Rect;
using eng::Vec2;

const Vec2 kSizes[] = {{1280, 720}, {1800, 810}, {2400, 1080}, {1024, 768}};
const char* const kLetters[] = {"slot_D", "slot_N", "slot_R"};

Rect rect_of(bt::Harness& h, const std::string& name) {
  eng::GameObject* o = h.obj(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? eng::ui_rect_of(*o) : Rect{};
}

// The plate is drawn, lies inside the letter's box, centred on it, and comes before the letters
// in draw order (behind them).
void expect_plate_behind(bt::Harness& h, int slot, const std::string& what) {
  const Rect plate = rect_of(h, "slot_plate"), letter = rect_of(h, kLetters[slot]);
  EXPECT_TRUE(h.active("slot_plate")) << what;
  EXPECT_NEAR(plate.center().x, letter.center().x, 0.5f) << what;
  EXPECT_NEAR(plate.center().y, letter.center().y, 0.5f) << what;
  EXPECT_LE(plate.h, letter.h) << what;
  int plate_at = -1, letter_at = -1, i = 0;
  for (const auto& el : h.e().ui_elements()) {
    const std::string& n = el.graphic->object().name();
    if (n == "slot_plate") plate_at = i;
    if (n == kLetters[slot]) letter_at = i;
    ++i;
  }
  EXPECT_GE(plate_at, 0) << what;
  EXPECT_LT(plate_at, letter_at) << what;
}

TEST(GearLever, ATouchOnALetterPicksItAndThePlateShowsIt) {
  bt::Harness h;
  h.boot();
  mainmanu::formode = modes::pickup;
  mainmanu::pk_levelno = 1;
  h.load("gameplay");
  h.frames(2);
  auto* lever = h.comp<veh::GearSelector>();
  ASSERT_NE(lever, nullptr);
  int finger = 1;
  for (Vec2 size : kSizes) {
    h.e().set_screen_size(size);
    h.frames(1);
    const std::string at = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    expect_plate_behind(h, lever->position, at + ", as the level starts");
    // Every letter from every gear, the first touch landing on the gear already in.
    for (int from : {0, 1, 2})
      for (int to : {0, 1, 2}) {
        lever->position = from;
        h.frames(1);
        const Vec2 c = rect_of(h, kLetters[to]).center();
        h.e().ui().pointer_down(finger, c);
        h.frames(1);
        h.e().ui().pointer_up(finger++, c);
        h.frames(1);
        const std::string what = at + ": a touch on " + kLetters[to] + " from " + kLetters[from];
        EXPECT_EQ(lever->position, to) << what;
        expect_plate_behind(h, to, what);
      }
    // The R key: reverse, and again forward; the plate goes with it.
    lever->position = 0;
    for (int want : {2, 0}) {
      h.e().input().set_key(eng::Key::R, true);
      h.frames(1);
      h.e().input().set_key(eng::Key::R, false);
      h.frames(1);
      EXPECT_EQ(lever->position, want) << at;
      expect_plate_behind(h, want, at + ": after R");
    }
  }
}

}  // namespace
