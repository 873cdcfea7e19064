// The touch shield: what lands on it never reaches the game, and what began before it rose ends
// normally (a pedal held when an ad pops up is still let go).
#include "platform/ui_router.h"

#include <gtest/gtest.h>

namespace {

// A shield over the left half of the screen while it is up.
struct HalfShield : eng::TouchShield {
  bool up = false;
  int taken = 0;
  bool covers(eng::Vec2 screen, eng::Vec2 p) const override { return up && p.x < screen.x / 2; }
  bool take_touch(eng::Vec2 screen, eng::Vec2 p) override {
    if (!covers(screen, p)) return false;
    ++taken;
    return true;
  }
};

struct Ui {
  eng::Engine e;
  HalfShield shield;
  eng::Button* left = nullptr;
  int downs = 0, ups = 0, clicks = 0;
  Ui() : e(quiet()) {
    auto& canvas = e.create("canvas");
    canvas.add<eng::Canvas>();
    auto& o = e.create("pedal", &canvas);
    auto& rt = o.add<eng::RectTransform>();
    rt.size = {200, 200};
    rt.anchored_position = {-300, 0};
    o.add<eng::Image>().raycast_target = true;
    left = &o.add<eng::Button>();
    left->op = "pedal";
    left->on_down = [this] { ++downs; };
    left->on_up = [this] { ++ups; };
    left->on_click = [this] { ++clicks; };
    e.provide<eng::TouchShield>(&shield);
    e.run_frame(0);
  }
  static eng::EngineConfig quiet() {
    eng::EngineConfig c;
    c.echo_log = false;
    return c;
  }
  eng::Vec2 centre() const { return eng::ui_rect_of(left->object()).center(); }
  void frame() { e.run_frame(1.0 / 60); }
};

TEST(TouchShield, WhatLandsOnItStaysThereAndWhatBeganBeforeItEndsNormally) {
  Ui u;
  // Held before the shield rises: the release still reaches the control.
  u.e.ui().pointer_down(1, u.centre());
  u.frame();
  EXPECT_EQ(u.downs, 1);
  u.shield.up = true;
  EXPECT_FALSE(u.e.ui().touchable(*u.left));
  u.e.ui().pointer_up(1, u.centre());
  u.frame();
  EXPECT_EQ(u.ups, 1) << "a control held when the shield rose is let go";
  EXPECT_EQ(u.shield.taken, 0);

  // A touch going down on the shield: its drag and release never reach the game, even once the
  // shield is gone.
  u.e.ui().pointer_down(2, u.centre());
  u.frame();
  u.shield.up = false;
  u.e.ui().pointer_move(2, u.centre());
  u.e.ui().pointer_up(2, u.centre());
  u.frame();
  EXPECT_EQ(u.shield.taken, 1);
  EXPECT_EQ(u.downs, 1);
  EXPECT_EQ(u.ups, 1);
  EXPECT_EQ(u.clicks, 1);

  // With the shield gone, a new touch works.
  EXPECT_TRUE(u.e.ui().touchable(*u.left));
  EXPECT_TRUE(u.e.ui().press_op("pedal"));
  u.frame();
  EXPECT_EQ(u.clicks, 2);
}

}  // namespace
