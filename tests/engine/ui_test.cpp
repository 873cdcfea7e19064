#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine.h"
#include "platform/ui_router.h"

namespace {

// A canvas with one button in the middle of the screen.
struct Ui {
  eng::Engine e;
  eng::GameObject* canvas;
  eng::Button* button;
  int clicks = 0;
  Ui() {
    canvas = &e.create("canvas");
    canvas->add<eng::Canvas>();
    auto& b = e.create("button", canvas);
    auto& rt = b.add<eng::RectTransform>();
    rt.size = {200, 100};
    b.add<eng::Image>();
    button = &b.add<eng::Button>();
    button->op = "go";
    button->on_click = [this] { ++clicks; };
    e.run_frame(0);
  }
  eng::GameObject& add_image(const std::string& name, eng::GameObject* parent, bool raycast) {
    auto& o = e.create(name, parent);
    o.add<eng::RectTransform>().size = {300, 300};
    o.add<eng::Image>().raycast_target = raycast;
    return o;
  }
  void tap() {
    e.ui().press_op("go");
    e.run_frame(1.0 / 60);
  }
};

TEST(Touch, ButtonTakesATapOnItsCentre) {
  Ui u;
  u.tap();
  EXPECT_EQ(u.clicks, 1);
  // The centre of the screen at 1280x720, and the layout follows a resized screen.
  eng::Rect r = u.button->object().get<eng::RectTransform>()->screen_rect();
  EXPECT_FLOAT_EQ(r.center().x, 640);
  u.e.set_screen_size({2400, 1080});
  r = u.button->object().get<eng::RectTransform>()->screen_rect();
  // The factor is 1080 / 720 = 1.5, the height ratio; the width ratio would be 2400 / 1280 =
  // 1.875.
  EXPECT_FLOAT_EQ(r.w, 200 * 1.5f);
  EXPECT_FLOAT_EQ(r.center().x, 1200);
}

// A cut-out or a system bar: the canvas is laid out inside the safe area (a corner control moves
// in, the scale follows the narrower room), a panel that fills the canvas still covers the whole
// screen, and its children keep to the safe area. Touches follow the same rectangles.
TEST(Touch, TheSafeAreaHoldsTheControlsAndPanelsStillCoverTheScreen) {
  Ui u;
  auto& corner = u.e.create("corner", u.canvas);
  auto& crt = corner.add<eng::RectTransform>();
  crt.anchor_min = crt.anchor_max = crt.pivot = {0, 1};  // bottom left
  crt.size = {100, 100};
  auto& panel = u.e.create("panel", u.canvas);
  auto& prt = panel.add<eng::RectTransform>();
  prt.anchor_min = {0, 0};
  prt.anchor_max = {1, 1};
  prt.size = {0, 0};
  panel.add<eng::Image>().raycast_target = false;
  auto& inner = u.e.create("inner", &panel);
  auto& irt = inner.add<eng::RectTransform>();
  irt.anchor_min = irt.anchor_max = irt.pivot = {0, 0};  // top left of the panel
  irt.size = {50, 50};
  u.e.set_screen_size({2400, 1080});
  u.e.set_safe_area({120, 0, 0, 60});
  EXPECT_FLOAT_EQ(u.e.ui_scale(), std::min(2280.0f / 1280, 1020.0f / 720));
  const float k = u.e.ui_scale();
  const eng::Rect c = crt.screen_rect();
  EXPECT_FLOAT_EQ(c.x, 120);
  EXPECT_FLOAT_EQ(c.y + c.h, 1020);
  EXPECT_FLOAT_EQ(c.w, 100 * k);
  const eng::Rect p = prt.screen_rect();
  EXPECT_EQ((std::vector<float>{p.x, p.y, p.w, p.h}), (std::vector<float>{0, 0, 2400, 1080}));
  const eng::Rect i = irt.screen_rect();
  EXPECT_FLOAT_EQ(i.x, 120);
  EXPECT_FLOAT_EQ(i.y, 0);
  // The middle button moved with the safe area's centre, and a tap there still reaches it.
  const eng::Rect b = u.button->object().get<eng::RectTransform>()->screen_rect();
  EXPECT_FLOAT_EQ(b.center().x, 120 + 2280 / 2.0f);
  EXPECT_FLOAT_EQ(b.center().y, 1020 / 2.0f);
  u.tap();
  EXPECT_EQ(u.clicks, 1);
  // Insets larger than the screen leave an empty safe area, never a negative one.
  u.e.set_safe_area({3000, 0, 3000, 0});
  EXPECT_FLOAT_EQ(u.e.safe_rect().w, 0);
  EXPECT_GE(u.e.ui_scale(), 0);
}

TEST(Touch, RoutingCases) {
  struct Case {
    const char* name;
    std::function<void(Ui&)> setup;
    int clicks;
  } cases[] = {
      {"a shield image drawn over the button takes the touch",
       [](Ui& u) { u.add_image("lock", u.canvas, true); }, 0},
      {"an image over it that takes no touches lets it through",
       [](Ui& u) { u.add_image("glass", u.canvas, false); }, 1},
      {"an inactive shield is skipped",
       [](Ui& u) { u.add_image("lock", u.canvas, true).set_active(false); }, 1},
      {"a non-interactable button ignores the touch", [](Ui& u) { u.button->interactable = false; },
       0},
      {"a child graphic of the button passes the touch up to it",
       [](Ui& u) {
         u.add_image("icon", &u.button->object(), true).get<eng::RectTransform>()->size = {50, 50};
       },
       1},
  };
  for (auto& c : cases) {
    Ui u;
    c.setup(u);
    // Touch the centre directly (press_op would also find the button under the shield).
    u.e.ui().pointer_down(1, {640, 360});
    u.e.ui().pointer_up(1, {640, 360});
    u.e.run_frame(1.0 / 60);
    EXPECT_EQ(u.clicks, c.clicks) << c.name;
  }
}

TEST(Touch, InactiveButtonIsNotFoundForScriptedPress) {
  Ui u;
  u.button->object().set_active(false);
  EXPECT_FALSE(u.e.ui().press_op("go"));
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(u.clicks, 0);
}

TEST(Touch, ReleaseOutsideDoesNotClickAndHoldReportsDownAndUp) {
  Ui u;
  int downs = 0, ups = 0;
  u.button->on_down = [&] { ++downs; };
  u.button->on_up = [&] { ++ups; };
  u.e.ui().pointer_down(1, {640, 360});
  u.e.run_frame(1.0 / 60);
  EXPECT_TRUE(u.button->held());
  u.e.ui().pointer_up(1, {10, 10});
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(u.clicks, 0);
}

TEST(Touch, BackKeyPressesTheShownBackButton) {
  Ui u;
  u.button->back_key = true;
  u.e.ui().press_back();
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(u.clicks, 1);
  // A panel over it (a loading panel over the pause button) takes it out of the key's reach, as
  // it does out of a finger's.
  eng::GameObject& panel = u.add_image("loading_panel", u.canvas, true);
  u.e.ui().press_back();
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(u.clicks, 1);
  panel.set_active(false);
  u.e.ui().press_back();
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(u.clicks, 2);
}

}  // namespace

namespace {

TEST(Touch, HotkeyPressesItsButtonOnceAndAShieldStillStopsIt) {
  Ui u;
  u.button->hotkey = static_cast<int>(eng::Key::Enter);
  u.e.input().set_key(eng::Key::Enter, true);
  u.e.run_frame(1.0 / 60);
  u.e.run_frame(1.0 / 60);  // held: no repeat
  EXPECT_EQ(u.clicks, 1);
  // The key is let go for a frame so that the next set_key is a new press; otherwise a missing
  // click would say nothing about the shield.
  u.e.input().set_key(eng::Key::Enter, false);
  u.e.run_frame(1.0 / 60);
  u.add_image("lock", u.canvas, true);
  u.e.input().set_key(eng::Key::Enter, true);
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(u.clicks, 1);
}

// A tap shorter than a frame (down and up in the same event poll) still presses once, and a
// key let go by a focus loss does not.
TEST(Touch, KeyTappedBetweenFramesStillPressesOnce) {
  Ui u;
  u.button->hotkey = static_cast<int>(eng::Key::Enter);
  u.e.input().set_key(eng::Key::Enter, true);
  // The key is already up when the frame starts, so the press must be remembered from the event
  // and cannot be found from the key's state.
  u.e.input().set_key(eng::Key::Enter, false);
  u.e.run_frame(1.0 / 60);
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(u.clicks, 1);
  EXPECT_FALSE(u.e.input().key(eng::Key::Enter));
  u.e.input().set_key(eng::Key::Enter, true);
  // Unlike set_key with false, this also drops the press that no frame has seen yet.
  u.e.input().release_key(eng::Key::Enter);
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(u.clicks, 1);
}

TEST(Touch, HotkeyOfAHoldButtonHoldsItWhileTheKeyIsDown) {
  Ui u;
  int downs = 0, ups = 0;
  // With no click handler the button only reports holding, so the key must act as a finger kept on
  // it.
  u.button->on_click = nullptr;
  u.button->on_down = [&] { ++downs; };
  u.button->on_up = [&] { ++ups; };
  u.button->hotkey = static_cast<int>(eng::Key::H);
  u.e.input().set_key(eng::Key::H, true);
  // Five frames with the key down must give one on_down, not one per frame.
  for (int i = 0; i < 5; ++i) u.e.run_frame(1.0 / 60);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 0);
  EXPECT_TRUE(u.button->held());
  u.e.input().set_key(eng::Key::H, false);
  u.e.run_frame(1.0 / 60);
  EXPECT_EQ(ups, 1);
}

}  // namespace
