#include "sdl/input.h"

#include <gtest/gtest.h>

#include "adsdk/network.h"
#include "sdl/lifecycle.h"
#include "sdl/tilt.h"
#include "support/ui_fixture.h"

namespace {

using eng::Key;
using eng::Vec2;

// which names the mouse the event came from. SDL puts SDL_TOUCH_MOUSEID there for mouse events
// that it makes up from touches.
SDL_Event mouse_button(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.which = which;
  ev.button.x = x;
  ev.button.y = y;
  return ev;
}

// SDL gives finger positions as fractions of the window, not pixels: (0.5, 0.5) is (640, 360) on
// the fixture's screen, and (0.1, 0.1) is (128, 72).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.fingerId = id;
  ev.tfinger.x = x;
  ev.tfinger.y = y;
  return ev;
}

SDL_Event key(Uint32 type, SDL_Scancode code, bool repeat = false) {
  SDL_Event ev{};
  ev.type = type;
  ev.key.keysym.scancode = code;
  ev.key.repeat = repeat ? 1 : 0;
  return ev;
}

SDL_Event window_event(Uint8 what) {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = what;
  return ev;
}

class RenderInput : public ::testing::Test {
 protected:
  RenderInput() : engine_(config()), input_(engine_) {
    engine_.set_screen_size({1280, 720});
    eng::GameObject& c = rt::canvas(engine_);
    // A button in the middle of the screen, 200x100 reference pixels.
    rt::button(engine_, c, "middle", {640, 360}, {200, 100}, {1, 1, 1, 1}, &clicks_);
    eng::Button& back =
        rt::button(engine_, c, "back", {100, 650}, {120, 60}, {1, 1, 1, 1}, &backs_);
    back.back_key = true;
  }
  static eng::EngineConfig config() {
    eng::EngineConfig c;
    c.echo_log = false;
    return c;
  }
  void frame() { engine_.run_frame(1.0 / 60.0); }
  // A window or app event, as the window back end hands it on: to the lifecycle, then the input.
  void event(const SDL_Event& ev) {
    life_.handle(ev);
    input_.handle(ev);
  }

  eng::Engine engine_;
  sdlfe::InputRouter input_;
  sdlfe::Lifecycle life_{engine_, input_};
  int clicks_ = 0, backs_ = 0;
};

TEST_F(RenderInput, MouseClickPressesTheButtonUnderIt) {
  input_.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 640, 360));
  // Released ten pixels away from the press but still on the button, so a click need not end
  // exactly where it began.
  input_.handle(mouse_button(SDL_MOUSEBUTTONUP, 650, 370));
  frame();
  EXPECT_EQ(clicks_, 1);
  // Outside the button nothing happens.
  input_.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 100, 100));
  input_.handle(mouse_button(SDL_MOUSEBUTTONUP, 100, 100));
  frame();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(RenderInput, HighDpiPointsAreScaledToDrawablePixels) {
  // Window of 640x360 points drawing 1280x720 pixels: the point (320,180) is the screen centre.
  input_.set_pixel_ratio({2, 2});
  input_.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 320, 180));
  input_.handle(mouse_button(SDL_MOUSEBUTTONUP, 320, 180));
  frame();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(RenderInput, TouchesPressOnceEvenWhenSdlAlsoSendsMouseEvents) {
  input_.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
  // The same touch a second time, in its mouse form. Were it not told apart by SDL_TOUCH_MOUSEID,
  // one tap would count as two clicks.
  input_.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID));
  input_.handle(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  input_.handle(mouse_button(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID));
  frame();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(RenderInput, TwoFingersAreTrackedApart) {
  // Finger A holds the button while finger B taps elsewhere; A's release still clicks.
  input_.handle(finger(SDL_FINGERDOWN, 1001, 0.5f, 0.5f));
  input_.handle(finger(SDL_FINGERDOWN, 2002, 0.1f, 0.1f));
  input_.handle(finger(SDL_FINGERUP, 2002, 0.1f, 0.1f));
  frame();
  // B's release must not be taken for A's. If the router ignored finger ids, the press on the
  // button would already have ended here.
  EXPECT_EQ(clicks_, 0);
  input_.handle(finger(SDL_FINGERUP, 1001, 0.5f, 0.5f));
  frame();
  EXPECT_EQ(clicks_, 1);
}

TEST_F(RenderInput, DrivingKeysFollowPressAndRelease) {
  const std::pair<SDL_Scancode, Key> keys[] = {
      {SDL_SCANCODE_UP, Key::Up},       {SDL_SCANCODE_DOWN, Key::Down},
      {SDL_SCANCODE_LEFT, Key::Left},   {SDL_SCANCODE_RIGHT, Key::Right},
      {SDL_SCANCODE_W, Key::W},         {SDL_SCANCODE_A, Key::A},
      {SDL_SCANCODE_S, Key::S},         {SDL_SCANCODE_D, Key::D},
      {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_H, Key::H},
  };
  for (auto [code, k] : keys) {
    input_.handle(key(SDL_KEYDOWN, code));
    EXPECT_TRUE(engine_.input().key(k)) << SDL_GetScancodeName(code);
    // Press and release arrive within one frame. Game code that looks at the keys once per frame
    // would miss such a tap if the release took effect at once, so the key stays down until
    // run_frame has passed.
    input_.handle(key(SDL_KEYUP, code));
    EXPECT_TRUE(engine_.input().key(k)) << "a tap lasts until the frame ends";
    frame();
    EXPECT_FALSE(engine_.input().key(k)) << SDL_GetScancodeName(code);
  }
  // A key without a mapping gives an empty optional rather than some default key.
  EXPECT_FALSE(sdlfe::key_for(SDL_SCANCODE_F5).has_value());
}

TEST_F(RenderInput, EscapePressesTheBackButtonOncePerPress) {
  input_.handle(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  // The system sends repeated key-down events while a key is held. Counting them would press the
  // button again and again.
  input_.handle(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, /*repeat=*/true));
  input_.handle(key(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
  frame();
  EXPECT_EQ(backs_, 1);
  input_.handle(key(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK));  // Android's back key
  frame();
  // No release was sent for this key, so the press alone is enough to count.
  EXPECT_EQ(backs_, 2);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(RenderInput, F11TogglesFullscreenAndCloseQuits) {
  int toggles = 0;
  input_.on_toggle_fullscreen = [&] { ++toggles; };
  input_.handle(key(SDL_KEYDOWN, SDL_SCANCODE_F11));
  input_.handle(key(SDL_KEYUP, SDL_SCANCODE_F11));
  EXPECT_EQ(toggles, 1);
  // The result of handle() says whether the program should keep running: true for an ordinary
  // event, false for a close or quit request.
  EXPECT_TRUE(input_.handle(window_event(SDL_WINDOWEVENT_MOVED)));
  EXPECT_FALSE(input_.handle(window_event(SDL_WINDOWEVENT_CLOSE)));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(input_.handle(quit));
}

TEST_F(RenderInput, LosingFocusLetsGoOfHeldKeys) {
  input_.handle(key(SDL_KEYDOWN, SDL_SCANCODE_UP));
  event(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(engine_.input().key(Key::Up));
}

TEST_F(RenderInput, GoingAwayLetsGoOfKeysFingersAndTheMouse) {
  const struct {
    const char* name;
    SDL_Event ev;
  } away[] = {
      {"focus lost", window_event(SDL_WINDOWEVENT_FOCUS_LOST)},
      {"minimised", window_event(SDL_WINDOWEVENT_MINIMIZED)},
      {"background",
       [] {
         SDL_Event e{};
         e.type = SDL_APP_WILLENTERBACKGROUND;
         return e;
       }()},
  };
  eng::Button& b = *engine_.find("middle")->get<eng::Button>();
  int ups = 0;
  b.on_up = [&] { ++ups; };
  for (const auto& a : away) {
    ups = 0;
    // Two fingers down on the button (the second then dragged off it), the mouse down on it, a
    // key held.
    input_.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    input_.handle(finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    input_.handle(finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
    input_.handle(mouse_button(SDL_MOUSEBUTTONDOWN, 640, 360));
    input_.handle(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    frame();
    ASSERT_TRUE(b.held()) << a.name;
    event(a.ev);
    frame();
    EXPECT_FALSE(b.held()) << a.name;
    EXPECT_EQ(ups, 3) << a.name << ": each of the three touches on it ends once";
    EXPECT_FALSE(engine_.input().key(Key::Left)) << a.name;
    // The releases SDL may still deliver later are not a second release, and the next touch
    // works as usual.
    input_.handle(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    input_.handle(mouse_button(SDL_MOUSEBUTTONUP, 640, 360));
    frame();
    EXPECT_EQ(ups, 3) << a.name;
    const int before = clicks_;
    input_.handle(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    input_.handle(finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
    frame();
    EXPECT_EQ(clicks_, before + 1) << a.name;
    event(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  }
}

TEST_F(RenderInput, WindowStateReachesTheAdsNetwork) {
  adsdk::NetworkConfig cfg;
  cfg.headless = true;
  adsdk::Network net(engine_, cfg);
  EXPECT_TRUE(net.app_foreground());
  event(window_event(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_FALSE(net.app_foreground());
  event(window_event(SDL_WINDOWEVENT_FOCUS_LOST));  // still away
  EXPECT_FALSE(net.app_foreground());
  event(window_event(SDL_WINDOWEVENT_RESTORED));
  EXPECT_TRUE(net.app_foreground());
}

TEST_F(RenderInput, BannerTakesTheTouchAboveAButton) {
  // A button under the top-left banner: once the banner is on screen it keeps the touch.
  eng::GameObject* c = engine_.find("canvas");
  int corner = 0;
  rt::button(engine_, *c, "corner", {40, 20}, {80, 40}, {1, 1, 1, 1}, &corner);
  adsdk::NetworkConfig cfg;
  cfg.headless = true;  // follows the engine's frames: deterministic
  adsdk::Network net(engine_, cfg);
  // Makes the network available through the engine, so that taps can be checked against its
  // banners.
  engine_.provide<adsdk::Network>(&net);
  auto tap = [&](int x, int y) {
    input_.handle(mouse_button(SDL_MOUSEBUTTONDOWN, x, y));
    input_.handle(mouse_button(SDL_MOUSEBUTTONUP, x, y));
    frame();
  };
  tap(40, 20);
  EXPECT_EQ(corner, 1) << "no banner yet: the button gets it";

  net.initialize([](const ads::InitializationStatus&) {});
  auto banner = net.create_banner("left-unit", ads::AdSize::banner(), ads::AdPosition::TopLeft);
  banner->load_ad(ads::AdRequest());
  // The banner takes some frames to load. The limit of 300 frames, 5 seconds of engine time, turns
  // a banner that never comes into a failed assertion instead of an endless loop.
  for (int i = 0; i < 300 && net.overlay().banners.empty(); ++i) frame();
  ASSERT_FALSE(net.overlay().banners.empty());
  tap(40, 20);
  EXPECT_EQ(corner, 1) << "the banner took the touch";
  tap(640, 360);
  EXPECT_EQ(clicks_, 1) << "the rest of the screen still works";
  // net is a local and goes before engine_, a fixture member, so the engine must let go of the
  // pointer first.
  engine_.provide<adsdk::Network>(nullptr);
}

TEST(Tilt, GravityFollowsThePictureWhicheverWayThePhoneIsTurned) {
  // The same pose of the picture, its right edge dipped by 30 degrees, as the device's own axes
  // report it in each orientation (the reaction to gravity, g along the axis pointing up).
  const float g = 9.81f, s = g * 0.5f, c = g * 0.8660254f;
  const struct {
    SDL_DisplayOrientation o;
    float device[3];
  } cases[] = {
      {SDL_ORIENTATION_PORTRAIT, {-s, c, 0}},
      {SDL_ORIENTATION_LANDSCAPE, {c, s, 0}},
      {SDL_ORIENTATION_LANDSCAPE_FLIPPED, {-c, -s, 0}},
      {SDL_ORIENTATION_PORTRAIT_FLIPPED, {s, -c, 0}},
  };
  for (const auto& k : cases) {
    // In portrait the reading (-4.905, 8.496, 0) only needs its sign turned, as the sensor reports
    // the push against gravity: (4.905, -8.496, 0). In landscape the reading (8.496, 4.905, 0)
    // must also have its x and y axes swapped to give the same vector.
    const eng::Vec3 v = sdlfe::screen_gravity(k.device, k.o);
    EXPECT_NEAR(v.x, s, 1e-4f) << k.o;   // right edge down: positive
    EXPECT_NEAR(v.y, -c, 1e-4f) << k.o;  // mostly down the picture
    EXPECT_NEAR(v.z, 0.0f, 1e-4f) << k.o;
    // Lying face up: gravity goes into the screen, whatever the orientation.
    const float flat[3] = {0, 0, g};
    // Turning the phone about its z axis leaves z alone, so 9.81 becomes -9.81 in each
    // orientation.
    EXPECT_NEAR(sdlfe::screen_gravity(flat, k.o).z, -g, 1e-4f) << k.o;
  }
}

}  // namespace
