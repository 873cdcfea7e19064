// On-screen pedals, gear selector, steering schemes, keyboard; haptics and cameras.
#include "physics_fixture.h"
#include "platform/haptics.h"

namespace {

using eng::Vec2;
using eng::Vec3;

struct Cockpit {
  pt::Bus bus;
  veh::Pedal* gas = nullptr;
  veh::Pedal* brake = nullptr;
  veh::GearSelector* gear = nullptr;
  veh::DrivingControls* controls = nullptr;
  eng::GameObject* roots[4] = {};
  std::unique_ptr<pt::Scene> s;
  Cockpit() {
    s = std::make_unique<pt::Scene>([&](eng::Engine& e) {
      pt::ground(e);
      bus = pt::make_bus(e);
      auto& ui = e.create("ui");
      gas = &e.create("gas", &ui).add<veh::Pedal>();
      gas->vehicle = bus.vc;
      brake = &e.create("brake", &ui).add<veh::Pedal>();
      brake->kind = veh::Pedal::Kind::Brake;
      brake->vehicle = bus.vc;
      ui.add<eng::Canvas>();
      // The lever, 150x240 at the screen's centre, its letters laid out as the cockpit's are not
      // (centred on each third), and the plate under them.
      auto& lever = e.create("gear", &ui);
      auto& rt = lever.add<eng::RectTransform>();
      rt.size = {150, 240};
      gear = &lever.add<veh::GearSelector>();
      gear->vehicle = bus.vc;
      gear->plate = &e.create("plate", &lever).add<eng::RectTransform>();
      for (int i = 0; i < 3; ++i) {
        auto& letter = e.create(std::string("slot_") + "DNR"[i], &lever);
        auto& lrt = letter.add<eng::RectTransform>();
        lrt.anchor_min = lrt.anchor_max = {0.5f, (i + 0.5f) / 3.0f};
        lrt.size = {120, 70};
        gear->letters[i] = &letter.add<eng::Text>();
      }
      auto& group = e.create("canGroup", &ui);
      controls = &group.add<veh::DrivingControls>();
      controls->vehicle = bus.vc;
      for (int i = 0; i < 4; ++i) {
        roots[i] = &e.create("scheme" + std::to_string(i), &group);
        controls->scheme_roots[i] = roots[i];
      }
    });
  }
};

TEST(Pedal, InputRisesWhilePressedAndFallsAtTheReleaseRate) {
  Cockpit c;
  c.gas->rise_rate = 2.0f;
  c.gas->release_rate = 1.0f;
  c.gas->on_pointer_down(Vec2(0));
  EXPECT_TRUE(c.gas->pressed);
  // 15 frames at 2.0 per second give 0.5. The tolerance covers about one frame's rise, 2/60 =
  // 0.033.
  c.s->seconds(0.25);
  EXPECT_NEAR(c.gas->input(), 0.5f, 0.04f);
  EXPECT_EQ(c.bus.vc->throttle, c.gas->input());
  // Another half second would carry the input to 1.5, so the exact 1.0 shows that it is clamped.
  c.s->seconds(0.5);
  EXPECT_EQ(c.gas->input(), 1.0f);
  // Released from code, as the level's end does: falls back at its own rate.
  c.gas->pressed = false;
  c.s->seconds(0.5);
  EXPECT_NEAR(c.gas->input(), 0.5f, 0.04f);
  // At 1.0 per second, 0.6 s would take the remaining 0.5 below zero; the input must stop at
  // exactly 0, and the bus must receive that last zero too.
  c.s->seconds(0.6);
  EXPECT_EQ(c.gas->input(), 0.0f);
  EXPECT_EQ(c.bus.vc->throttle, 0.0f);
  // The brake pedal feeds the brake.
  c.brake->on_pointer_down(Vec2(0));
  c.s->seconds(1.0);
  EXPECT_EQ(c.bus.vc->brake, 1.0f);
  c.brake->on_pointer_up(Vec2(0), true);
  EXPECT_FALSE(c.brake->pressed);
}

// Widgets may write to the bus only while they are in use. If an untouched pedal or selector wrote
// its resting value each frame, values set by other code would be lost within the half second
// waited here.
TEST(Pedal, IdleControlsLeaveInputsSetByCodeAlone) {
  Cockpit c;
  c.s->frames(2);
  c.bus.vc->throttle = 0.7f;
  c.bus.vc->steer = -0.4f;
  c.bus.vc->reverse = true;
  c.s->seconds(0.5);
  EXPECT_EQ(c.bus.vc->throttle, 0.7f);
  EXPECT_EQ(c.bus.vc->steer, -0.4f);
  EXPECT_TRUE(c.bus.vc->reverse);
}

// The plate lies centred on the letter of the slot the lever stands in, and only that letter is
// lit.
void expect_plate_on(const Cockpit& c, int slot, const std::string& what) {
  const eng::Rect plate = c.gear->plate->screen_rect();
  const eng::Rect letter = c.gear->letters[slot]->object().get<eng::RectTransform>()->screen_rect();
  EXPECT_TRUE(c.gear->plate->object().active_self()) << what;
  EXPECT_NEAR(plate.center().x, letter.center().x, 0.01f) << what;
  EXPECT_NEAR(plate.center().y, letter.center().y, 0.01f) << what;
  EXPECT_LT(plate.w, letter.w) << what;
  EXPECT_LT(plate.h, letter.h) << what;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(c.gear->letters[i]->color, i == slot ? c.gear->lit_color : c.gear->unlit_color)
        << what << ", letter " << i;
}

TEST(GearSelector, OnScreenATapOrADragPicksTheSlotUnderTheFinger) {
  // Heights as fractions of the lever's from its top; the thirds are D, N and R.
  struct Gesture {
    const char* name;
    float down, up;
    bool inside;  // where the finger lifts, as the router tells it
    int slot;     // -1: the lever stays where it was
  };
  const Gesture gestures[] = {
      {"tap D", 0.17f, 0.17f, true, 0},
      {"tap N", 0.5f, 0.5f, true, 1},
      {"tap R", 0.83f, 0.83f, true, 2},
      {"tap the top edge", 0.01f, 0.01f, true, 0},
      {"tap N just below D", 0.34f, 0.34f, true, 1},
      {"tap R just below N", 0.67f, 0.67f, true, 2},
      {"tap the bottom edge", 0.99f, 0.99f, true, 2},
      {"tap that slides a little", 0.15f, 0.2f, true, 0},
      {"drag D to R", 0.17f, 0.83f, true, 2},
      {"drag R to D", 0.83f, 0.17f, true, 0},
      {"drag D to N", 0.17f, 0.5f, true, 1},
      {"drag R to N", 0.83f, 0.5f, true, 1},
      {"drag N to D", 0.5f, 0.17f, true, 0},
      {"drag N to R", 0.5f, 0.83f, true, 2},
      {"drag off the top", 0.5f, -0.4f, false, 0},
      {"drag off the bottom", 0.5f, 1.4f, false, 2},
      {"tap that slid off the lever", 0.99f, 1.02f, false, -1},
  };
  const bool reverse[3] = {false, false, true}, neutral[3] = {false, true, false};
  for (const Gesture& g : gestures) {
    for (int from = 0; from < 3; ++from) {
      Cockpit c;
      c.gear->position = from;
      c.s->frames(1);
      const eng::Rect r = c.gear->object().get<eng::RectTransform>()->screen_rect();
      const float x = r.x + r.w * 0.5f;
      c.gear->on_pointer_down(Vec2(x, r.y + r.h * g.down));
      c.gear->on_pointer_up(Vec2(x, r.y + r.h * g.up), g.inside);
      c.s->frames(1);
      const int want = g.slot < 0 ? from : g.slot;
      const std::string what = std::string(g.name) + " from slot " + std::to_string(from);
      EXPECT_EQ(c.gear->position, want) << what;
      EXPECT_EQ(c.bus.vc->reverse, reverse[want]) << what;
      EXPECT_EQ(c.bus.vc->neutral, neutral[want]) << what;
      expect_plate_on(c, want, what);
    }
  }
}

TEST(GearSelector, KeysToggleAndThePlateFollowsKeysAndCode) {
  Cockpit c;
  c.s->frames(1);
  expect_plate_on(c, 0, "at the start");
  eng::Input& in = c.s->e().input();
  auto tap = [&](eng::Key k) {
    in.set_key(k, true);
    c.s->frames(1);
    in.set_key(k, false);
    c.s->frames(1);
  };
  struct Step {
    eng::Key key;
    int position;
  };
  // R: reverse, again forward; E: neutral, again forward; R from neutral: reverse.
  const Step steps[] = {{eng::Key::R, 2}, {eng::Key::R, 0}, {eng::Key::E, 1},
                        {eng::Key::E, 0}, {eng::Key::E, 1}, {eng::Key::R, 2}};
  for (const Step& st : steps) {
    tap(st.key);
    EXPECT_EQ(c.gear->position, st.position);
    EXPECT_EQ(c.bus.vc->reverse, st.position == 2);
    expect_plate_on(c, st.position, "after a key, in " + std::to_string(st.position));
  }
  // Held down, a key toggles once.
  in.set_key(eng::Key::R, true);
  c.s->frames(5);
  in.set_key(eng::Key::R, false);
  c.s->frames(1);
  EXPECT_EQ(c.gear->position, 0);
  // Set from code, as the autopilot does.
  c.gear->position = 1;
  c.s->frames(1);
  expect_plate_on(c, 1, "set from code");
}

TEST(DrivingControls, SchemesSelectTheirWidgetsAndAboveThreeIsIgnored) {
  Cockpit c;
  EXPECT_EQ(c.controls->scheme(), 2);
  EXPECT_TRUE(c.roots[2]->active_self());
  EXPECT_FALSE(c.roots[0]->active_self());
  // Scheme 2 comes last on purpose: it is the starting scheme, so it is only really selected after
  // another one, and the loop below expects it to be still in force.
  for (int scheme : {0, 1, 3, 2}) {
    c.controls->select_scheme(scheme);
    EXPECT_EQ(c.controls->scheme(), scheme);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.roots[i]->active_self(), i == scheme);
  }
  // Out-of-range numbers on both sides must leave the scheme and its active root as they were,
  // since the number also indexes the four roots.
  for (int bad : {4, 7, -1}) {
    c.controls->select_scheme(bad);
    EXPECT_EQ(c.controls->scheme(), 2) << bad;
    EXPECT_TRUE(c.roots[2]->active_self());
  }
}

TEST(DrivingControls, EachSchemeSteersTheBus) {
  Cockpit c;
  // 0: touch buttons, a tap's share at once, then on to full lock in about a second.
  c.controls->select_scheme(0);
  c.controls->right_held = true;
  c.s->frames(3);
  EXPECT_NEAR(c.controls->steering(), 0.3f, 0.01f);
  c.s->seconds(0.5);
  EXPECT_NEAR(c.controls->steering(), 0.3f + 0.55f * 0.7f, 0.05f);
  c.s->seconds(0.55);
  EXPECT_EQ(c.controls->steering(), 1.0f);
  EXPECT_EQ(c.bus.vc->steer, 1.0f);
  c.controls->right_held = false;
  c.s->seconds(1.0);
  EXPECT_EQ(c.bus.vc->steer, 0.0f);
  // 1: tilt from the accelerometer.
  c.controls->select_scheme(1);
  c.s->e().input().has_accelerometer = true;
  c.s->e().input().accelerometer =
      Vec3(-9.81f * 0.276f, -9.0f, 0.0f);  // half way past the dead zone
  c.s->seconds(1.0);
  EXPECT_NEAR(c.bus.vc->steer, -0.5f, 0.02f);
  c.s->e().input().accelerometer = Vec3(0, -9.81f, 0);
  c.s->seconds(1.0);
  // 2: the wheel, 150 degrees of drag to full lock.
  c.controls->select_scheme(2);
  c.controls->wheel_angle = 75.0f;
  c.s->frames(1);
  EXPECT_NEAR(c.bus.vc->steer, 0.5f, 1e-4f);
  c.controls->wheel_angle = 0.0f;
  // 3: the joystick's x.
  c.controls->select_scheme(3);
  c.controls->joystick = eng::Vec2(-0.8f, 0.3f);
  c.s->frames(1);
  EXPECT_NEAR(c.bus.vc->steer, -0.8f, 1e-4f);
}

// Each case starts from a fresh Cockpit, so no ramp or held input carries over. Key::Count stands
// for no key. The button and key cases tilt to the right while the other input asks for left, so
// the sign of the result tells which one won.
TEST(DrivingControls, TiltHasADeadZoneAndGivesWayToButtonsAndKeys) {
  const float g = 9.81f;
  struct Case {
    const char* name;
    float x;  // gravity along the picture's long edge
    bool left_button;
    eng::Key key;
    float steering;
  } cases[] = {
      {"a tremor", g * 0.04f, false, eng::Key::Count, 0.0f},
      {"a tremor the other way", -g * 0.04f, false, eng::Key::Count, 0.0f},
      {"past full lock", g * 0.7f, false, eng::Key::Count, 1.0f},
      {"a finger on the left button", g * 0.4f, true, eng::Key::Count, -1.0f},
      {"a held key", g * 0.4f, false, eng::Key::Left, 0.0f},
  };
  for (const Case& k : cases) {
    Cockpit c;
    c.controls->select_scheme(1);
    eng::Input& in = c.s->e().input();
    in.has_accelerometer = true;
    in.accelerometer = Vec3(k.x, -g, 0.0f);
    c.controls->left_held = k.left_button;
    if (k.key != eng::Key::Count) in.set_key(k.key, true);
    // Longer than the second or so that the touch buttons need to reach full lock.
    c.s->seconds(1.5);
    EXPECT_NEAR(c.controls->steering(), k.steering, 0.01f) << k.name;
    if (k.key != eng::Key::Count) {
      // With a key held, the controls' own steering rests at 0 and the key turns the bus by
      // another path, so the bus's wheel angle is checked instead. Negative is left.
      EXPECT_LT(c.bus.vc->steer_angle(), -5.0f) << k.name << ": the key steers the bus";
    }
  }
}

TEST(DrivingControls, KeyboardDrivesInEveryScheme) {
  for (int scheme = 0; scheme < 4; ++scheme) {
    Cockpit c;
    c.controls->select_scheme(scheme);
    // Gives the bus time to settle on the ground before it is driven.
    c.s->seconds(1.0);
    eng::Input& in = c.s->e().input();
    c.bus.vc->engine_running = true;
    in.set_key(eng::Key::W, true);
    in.set_key(eng::Key::D, true);
    c.s->seconds(3.0);
    EXPECT_GT(c.bus.vc->speed_kmh(), 8.0f) << scheme;
    EXPECT_GT(c.bus.vc->steer_angle(), 5.0f) << scheme;
    in.set_key(eng::Key::W, false);
    in.set_key(eng::Key::D, false);
    // With the selector in forward, Down acts as the brake. until() checks the speed before each
    // frame and fails the test if the bus is still moving after 10 s.
    in.set_key(eng::Key::Down, true);
    EXPECT_TRUE(c.s->until([&] { return c.bus.vc->speed_kmh() < 0.5f; }, 10)) << scheme;
    in.set_key(eng::Key::Down, false);
  }
}

TEST(DrivingControls, UpBacksUpWithTheSelectorInReverse) {
  Cockpit c;
  c.s->seconds(1.0);
  c.bus.vc->engine_running = true;
  c.gear->position = 2;
  c.s->e().input().set_key(eng::Key::W, true);
  c.s->seconds(3.0);
  EXPECT_LT(c.bus.vc->forward_speed_kmh(), -3.0f);
  EXPECT_EQ(c.bus.vc->current_gear(), 0);
}

TEST(SteeringWidgets, WheelTurnsWithTheFingerAndSpringsBack) {
  Cockpit c;
  auto& w = c.roots[2]->add<veh::SteeringWheel>();
  w.controls = c.controls;
  // No RectTransform: the centre is the screen origin. A quarter turn clockwise on screen.
  w.on_pointer_down(Vec2(100, 0));
  w.on_pointer_drag(Vec2(70, 70));
  w.on_pointer_drag(Vec2(0, 100));
  EXPECT_NEAR(c.controls->wheel_angle, 90.0f, 0.5f);
  w.on_pointer_up(Vec2(0, 100), true);
  c.s->seconds(0.5);
  EXPECT_EQ(c.controls->wheel_angle, 0.0f);

  // A held steering key turns the drawn wheel with the bus, and leaves its drag angle alone.
  // Held on, the knob stops at the wheel's lock, short of half a turn: past it, it would read as
  // turned the other way.
  c.bus.vc->engine_running = true;
  auto& knob = c.s->e().create("knob", &w.object()).add<eng::RectTransform>();
  w.knob = &knob;
  c.s->e().input().set_key(eng::Key::Right, true);
  c.s->seconds(0.5);  // about two thirds of the lock, clockwise on screen
  const float part = -glm::degrees(glm::roll(w.transform().local_rotation));
  EXPECT_GT(part, 0.45f * w.max_angle);
  EXPECT_LT(part, 0.8f * w.max_angle);
  EXPECT_EQ(c.controls->wheel_angle, 0.0f);
  float wound = part, last = part;
  for (int i = 0; i < 180; ++i) {
    c.s->frames(1);
    const Vec2 k = knob.anchored_position;  // y down the screen: the top of the rim is -y
    const float a = glm::degrees(std::atan2(k.x, -k.y));
    float d = a - last;
    d -= 360.0f * std::round(d / 360.0f);
    wound += d;
    last = a;
  }
  EXPECT_NEAR(wound, w.max_angle, 1.0f);
  EXPECT_LT(wound, 180.0f);
  c.s->e().input().set_key(eng::Key::Right, false);
  c.s->seconds(1.0);
  EXPECT_NEAR(glm::roll(w.transform().local_rotation), 0.0f, 1e-4f);

  auto& left = c.roots[0]->add<veh::SteerButton>();
  left.controls = c.controls;
  left.direction = -1;
  left.on_pointer_down(Vec2(0));
  EXPECT_TRUE(c.controls->left_held);
  left.on_pointer_up(Vec2(0), false);
  EXPECT_FALSE(c.controls->left_held);

  auto& stick = c.roots[3]->add<veh::Joystick>();
  stick.controls = c.controls;
  stick.radius = 100.0f;
  stick.on_pointer_down(Vec2(50, -300));  // far up and right: clamped to the rim
  EXPECT_NEAR(glm::length(c.controls->joystick), 1.0f, 1e-4f);
  EXPECT_GT(c.controls->joystick.y, 0.9f);
  stick.on_pointer_up(Vec2(0), true);
  EXPECT_EQ(c.controls->joystick, Vec2(0));
}

// A device that gives haptic feedback itself.
class HapticDevice : public bt::RecordingApp {
 public:
  // Calls the base so the request is still recorded, then returns true to report that the device
  // played it, which is what keeps Haptics from shaking the camera.
  bool haptic(HapticKind kind) override {
    RecordingApp::haptic(kind);
    return true;
  }
};

TEST(Haptics, WithoutADeviceTheCameraShakesBriefly) {
  hap::Haptics* h = nullptr;
  pt::Scene s([&](eng::Engine& e) { h = &e.create("sb").add<hap::Haptics>(); });
  h->heavy_impact();
  EXPECT_EQ(h->played(), 1);
  EXPECT_GT(h->shake_left(), 0.2f);
  EXPECT_EQ(h->shake_strength(), 1.0f);
  // The app is asked first even though it cannot play the effect; the shake is the fallback.
  ASSERT_EQ(s.app().haptics.size(), 1u);
  EXPECT_EQ(s.app().haptics[0], eng::AppServices::HapticKind::HeavyImpact);
  s.seconds(0.5);
  EXPECT_EQ(h->shake_left(), 0.0f);
  EXPECT_EQ(h->shake_strength(), 0.0f);
  h->selection();
  EXPECT_EQ(h->played(), 2);
  EXPECT_GT(h->shake_left(), 0.0f);
  // A selection shakes too, but at less than half the strength of a heavy impact.
  EXPECT_LT(h->shake_strength(), 0.5f);
}

TEST(Haptics, ADeviceThatPlaysItMeansNoShake) {
  hap::Haptics* h = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    // Replaces the app that Scene installed. HapticDevice derives from RecordingApp so that
    // s.app() can still be used to read the requests.
    e.set_app(std::make_unique<HapticDevice>());
    h = &e.create("sb").add<hap::Haptics>();
  });
  h->selection();
  h->heavy_impact();
  EXPECT_EQ(h->played(), 2);
  EXPECT_EQ(h->shake_left(), 0.0f);
  EXPECT_EQ(s.app().haptics.size(), 2u);
}

TEST(Cameras, ChaseCameraSitsBehindAndAboveAndShakes) {
  pt::Bus bus;
  veh::ChaseCamera* cam = nullptr;
  hap::Haptics* h = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    bus = pt::make_bus(e, Vec3(0), 90.0f);  // facing -X
    auto& c = e.create("rc_camera");
    c.add<eng::Camera>();
    cam = &c.add<veh::ChaseCamera>();
    cam->target = bus.root;
    // Nothing here links the camera to the haptics object; the camera must pick up the shake by
    // itself.
    h = &e.create("sb").add<hap::Haptics>();
  });
  s.seconds(1.0);
  // The rest position, taken after a second of settling. The shake is measured as distance from
  // it: away after one frame, back within 0.05 a second later.
  const Vec3 p = cam->transform().position();
  EXPECT_NEAR(p.x, cam->distance, 0.5f);  // behind a bus facing -X is +X
  EXPECT_NEAR(p.y, cam->height, 0.5f);
  EXPECT_LT(cam->transform().forward().x, -0.8f);  // looking the bus's way
  h->heavy_impact();
  s.frames(1);
  EXPECT_GT(glm::length(cam->transform().position() - p), 0.01f);
  s.seconds(1.0);
  EXPECT_LT(glm::length(cam->transform().position() - p), 0.05f);
}

TEST(Cameras, ChaseCameraSwingsRoundWithoutOvershoot) {
  pt::Bus bus;
  veh::ChaseCamera* cam = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    bus = pt::make_bus(e);
    auto& c = e.create("rc_camera");
    c.add<eng::Camera>();
    cam = &c.add<veh::ChaseCamera>();
    cam->target = bus.root;
  });
  s.seconds(1.0);
  EXPECT_NEAR(cam->bearing_degrees(), 0.0f, 0.5f);
  // The bus turns 60 degrees left at once (as a short jump would): the bearing closes in on it
  // and never passes it.
  bus.root->transform().local_rotation = glm::angleAxis(glm::radians(60.0f), Vec3(0, 1, 0));
  float last = cam->bearing_degrees();
  // 240 frames are 4 s. Each bearing is compared with the one before, so both swinging back and
  // passing 60 degrees fail at the frame where they happen.
  for (int i = 0; i < 240; ++i) {
    s.frames(1);
    const float b = cam->bearing_degrees();
    EXPECT_LE(b, 60.0f + 0.01f) << "frame " << i;
    EXPECT_GE(b, last - 0.01f) << "frame " << i;
    last = b;
  }
  EXPECT_NEAR(last, 60.0f, 1.0f);
}

// What stands just in front of the bumper (a kerb tree, a post, a cone) is what stops a bus: the
// ground 8 m past it shows over the roof, on a wide and on a squarer screen.
TEST(Cameras, ChaseCameraSeesTheRoadJustAheadOfTheBumper) {
  pt::Bus bus;
  veh::ChaseCamera* cam = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    bus = pt::make_bus(e);
    auto& c = e.create("rc_camera");
    c.add<eng::Camera>().fov = 60.0f;
    cam = &c.add<veh::ChaseCamera>();
    cam->target = bus.root;
  });
  s.seconds(1.0);
  const Vec3 eye = cam->transform().position();
  const Vec3 ground(0.0f, 0.0f, -6.0f - 8.0f);  // the bus's front is 6 m ahead of its centre
  // Where the line of sight passes over the bus's front, it clears the roof (3.3 m).
  const float over_front = eye.y + (ground.y - eye.y) * (eye.z + 6.0f) / (eye.z - ground.z);
  EXPECT_GT(over_front, 3.3f) << "camera at " << eye.y << " m up, " << eye.z << " m behind";
  for (Vec2 size : {Vec2(1280, 720), Vec2(1024, 768)}) {
    const eng::Camera& c = *cam->object().get<eng::Camera>();
    const eng::Mat4 view = glm::inverse(glm::translate(eng::Mat4(1.0f), eye) *
                                        glm::mat4_cast(cam->transform().rotation()));
    const eng::Vec4 clip =
        glm::perspective(glm::radians(c.fov), size.x / size.y, c.near_clip, c.far_clip) * view *
        eng::Vec4(ground, 1.0f);
    ASSERT_GT(clip.w, 0.0f);
    EXPECT_LT(std::abs(clip.y / clip.w), 0.9f) << size.x << "x" << size.y;
  }
}

// Round a bend the view turns with the bus, a little ahead of it, never trailing: a trailing view
// makes a bus just straightened look as if it still heads off the road.
TEST(Cameras, ChaseCameraLeadsIntoABend) {
  pt::Bus bus;
  veh::ChaseCamera* cam = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e, 2000.0f);
    bus = pt::make_bus(e);
    auto& c = e.create("rc_camera");
    c.add<eng::Camera>();
    cam = &c.add<veh::ChaseCamera>();
    cam->target = bus.root;
  });
  s.seconds(1.0);
  bus.vc->engine_running = true;
  s.e().input().set_key(eng::Key::Right, true);
  auto heading = [&] {
    const Vec3 f = bus.root->transform().forward();
    return glm::degrees(std::atan2(-f.x, -f.z));
  };
  float worst_lag = -1e9f, lead = 0.0f;
  for (int i = 0; i < 60 * 8; ++i) {
    bus.vc->throttle = std::clamp((20.0f - bus.vc->speed_kmh()) * 0.3f + 0.3f, 0.0f, 1.0f);
    s.frames(1);
    if (i < 60 * 4) continue;                      // into the steady turn
    float d = heading() - cam->bearing_degrees();  // > 0: the view is further round (right)
    d -= 360.0f * std::round(d / 360.0f);
    worst_lag = std::max(worst_lag, -d);
    lead = d;
  }
  EXPECT_LT(worst_lag, 0.0f) << "degrees the view trails the bus";
  EXPECT_LT(lead, 10.0f) << "degrees the view runs ahead";
}

TEST(Cameras, ChaseCameraPullsInBeforeAWallAndEasesBackOut) {
  pt::Bus bus;
  veh::ChaseCamera* cam = nullptr;
  eng::GameObject* wall = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    pt::ground(e);
    bus = pt::make_bus(e);
    // A wall across the road 8 m behind the bus's centre, between it and the camera's place.
    wall = &pt::box(e, "wall", "Untagged", Vec3(0, 7, 8), Vec3(20, 14, 1));
    auto& c = e.create("rc_camera");
    c.add<eng::Camera>();
    cam = &c.add<veh::ChaseCamera>();
    cam->target = bus.root;
  });
  s.seconds(1.0);
  const Vec3 p = cam->transform().position();
  EXPECT_LT(p.z, 8.0f - 0.5f - cam->clearance * 0.9f);  // on the bus's side of the wall
  EXPECT_GT(cam->pulled_in(), 0.2f);
  wall->transform().local_position.y = -30.0f;  // gone
  s.seconds(3.0);
  EXPECT_NEAR(cam->pulled_in(), 0.0f, 1e-3f);
  EXPECT_NEAR(cam->transform().position().z, cam->distance, 0.3f);
}

TEST(Cameras, OrbitCameraResetsToItsAnglesAndTurnsWhenDragged) {
  eng::GameObject* target = nullptr;
  veh::OrbitCamera* orbit = nullptr;
  eng::GameObject* cam = nullptr;
  pt::Scene s([&](eng::Engine& e) {
    target = &e.create("showroom_bus");
    cam = &e.create("rcccam");
    cam->add<eng::Camera>();
    orbit = &e.create("drag_area").add<veh::OrbitCamera>();
    orbit->target = target;
    // The component sits on the drag area that receives the pointer, and moves a separate camera
    // object through rig.
    orbit->rig = cam;
  });
  // The vertical angle of 0.01 is practically level, so the camera's height should equal
  // focus_height. At 160 degrees the cosine is about -0.94, which puts the camera on the -Z side.
  orbit->set_orbit_angles(160.0f, 0.01f);
  s.frames(1);
  const Vec3 p = cam->transform().position();
  const float h = glm::radians(160.0f);
  EXPECT_NEAR(p.x, std::sin(h) * orbit->distance, 0.01f);
  EXPECT_NEAR(p.z, std::cos(h) * orbit->distance, 0.01f);  // in front of a bus facing -Z
  EXPECT_NEAR(p.y, orbit->focus_height, 0.01f);
  orbit->on_pointer_down(Vec2(600, 300));
  orbit->on_pointer_drag(Vec2(700, 300));
  s.frames(1);
  // Dragging 100 pixels to the right lowers the angle by 100 times drag_speed.
  EXPECT_NEAR(orbit->horizontal, 160.0f - 100.0f * orbit->drag_speed, 0.01f);
  EXPECT_GT(glm::length(cam->transform().position() - p), 1.0f);
  // The pointer has not been released, so the reset must also take hold in the middle of a drag.
  orbit->set_orbit_angles(160.0f, 0.01f);
  s.frames(1);
  EXPECT_LT(glm::length(cam->transform().position() - p), 1e-3f);
}

}  // namespace
