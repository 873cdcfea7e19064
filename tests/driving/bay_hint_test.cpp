// What a yard tells a bus that is not parked yet: which corners are in the bay, one line saying
// what is missing, and the top HUD giving way when the bay lies under it on the screen.
#include "driving/bay_hint.h"

#include "driving/guidance.h"
#include "driving/yard_hud.h"
#include "level_fixture.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// A bay 4.2 m x 14 m facing -z at the origin, as parking 1 paints it.
driving::BayArea bay() {
  return {{0.0f, 0.0f}, {2.1f, 7.0f}, 0.0f, 0.05f};
}

TEST(BayHint, OneLineSaysWhatIsMissing) {
  struct Case {
    Vec2 bus;
    float heading, kmh;
    const char* says;
    int corners_in;
  } cases[] = {
      {{0.0f, 0.0f}, 0.0f, 0.0f, "Parked", 4},
      {{0.0f, 0.0f}, 180.0f, 2.0f, "Stop", 4},          // in backwards, still rolling
      {{0.0f, 2.25f}, 0.0f, 0.0f, "Forward 1.2 m", 2},  // facing -z: the front is in
      {{0.0f, 2.25f}, 180.0f, 0.0f, "Back 1.2 m", 2},   // reversed in, not far enough
      {{0.0f, -1.5f}, 0.0f, 0.0f, "Back 0.5 m", 2},
      // Turned 12 degrees left of the bay: the wheel to the right going forward.
      {{0.0f, 0.0f}, 12.0f, 0.0f, "Straighten: steer right", 2},
      {{1.2f, 0.0f}, 0.0f, 0.0f, "0.4 m too far right", 2},
      // Right of the bay, so left of a driver facing +z.
      {{1.2f, 0.0f}, 180.0f, 0.0f, "0.4 m too far left", 2},
      // Off to the side and askew: the angle first.
      {{2.5f, 0.0f}, 15.0f, 0.0f, "Straighten: steer right", 1},
      // Out behind the bay, lined up to drive in but off to one side: told before the nose is in.
      {{1.2f, 16.0f}, 0.0f, 0.0f, "0.4 m too far right", 0},
      {{0.0f, 16.0f}, 0.0f, 0.0f, "Forward 15.0 m", 0},
      {{0.0f, 30.0f}, 0.0f, 0.0f, "", 0},   // too far off to be helped
      {{-9.0f, 6.0f}, 90.0f, 0.0f, "", 0},  // still turning in beside it
      {{6.0f, 0.0f}, 0.0f, 0.0f, "", 0},    // parallel beside it
  };
  for (const Case& c : cases) {
    const driving::BayFit f = driving::bay_fit(c.bus, c.heading, c.kmh, bay());
    EXPECT_EQ(f.advice, c.says) << c.bus.x << "," << c.bus.y << " " << c.heading;
    EXPECT_EQ(f.corners_in, c.corners_in) << c.says;
  }
  // Which way to straighten: the turn's way forward, the other way backing (rolling back, or in
  // R at rest), and the bay's line nearest the bus either way round.
  struct Turn {
    float heading, kmh;
    bool reverse;
    const char* says;
  } turns[] = {
      {-10.0f, 0.0f, false, "Straighten: steer left"},
      {10.0f, 0.0f, true, "Straighten: steer left"},
      {-10.0f, -2.0f, false, "Straighten: steer right"},  // rolling back in D
      {-10.0f, 2.0f, true, "Straighten: steer left"},     // still rolling forward in R
      {170.0f, 0.0f, false, "Straighten: steer left"},    // in nose first from the other end
      {-170.0f, 0.0f, false, "Straighten: steer right"},
      {190.0f, 0.0f, true, "Straighten: steer left"},
  };
  for (const Turn& t : turns)
    EXPECT_EQ(driving::bay_fit({0.0f, 0.0f}, t.heading, t.kmh, bay(), t.reverse).advice, t.says)
        << t.heading << " " << t.kmh << " " << t.reverse;
  // Short of the bay facing into it: the bay's far corners stay out until the rear is in too.
  const driving::BayFit f = driving::bay_fit({0.0f, 2.15f}, 0.0f, 0.0f, bay());
  EXPECT_TRUE(f.in[0] && f.in[1]);   // the bay's front corners: the bus's front is past them
  EXPECT_FALSE(f.in[2] || f.in[3]);  // its tail sticks out behind
}

class YardTest : public lt::LevelTest {
 protected:
  driving::YardHud& hud() { return *h().comp<driving::YardHud>(); }
  driving::BayHint& hint() { return *h().comp<driving::BayHint>(); }
  // Four points 20 m ahead of the chase camera that land at the screen's top centre.
  void bay_at_top(bool top) {
    const eng::Transform& t = gp().camm->transform();
    const float up = top ? 9.0f : -6.0f;
    for (int k = 0; k < 4; ++k)
      hud().bay_corners[static_cast<std::size_t>(k)] =
          t.position() +
          t.rotation() * Vec3(k % 2 ? 1.0f : -1.0f, up + (k < 2 ? 0.5f : -0.5f), -20.0f);
  }
};

TEST_F(YardTest, TheTopHudFadesWhileTheBayLiesUnderIt) {
  parking(1, no_physics());
  // Near the bay: the HUD gives way only where the lines are judged.
  const driving::BayArea& b = hint().bay;
  bus().transform().set_position({b.c.x + 8.0f, 0.0f, b.c.y + 8.0f});
  h().frames(2);
  bay_at_top(false);
  h().frames(2);
  EXPECT_FALSE(hud().covers());
  EXPECT_FLOAT_EQ(hud().fade(), 1.0f);
  bay_at_top(true);
  h().advance(0.5);
  EXPECT_TRUE(hud().covers());
  EXPECT_LT(hud().fade(), 0.3f);
  const auto* panel = h().obj("drivers_display")->get<eng::Image>();
  EXPECT_LT(panel->color.a, 0.3f);
  EXPECT_LT(h().obj("speed_txt")->get<eng::Text>()->color.a, 0.3f);
  bay_at_top(false);
  h().advance(0.5);
  EXPECT_FLOAT_EQ(hud().fade(), 1.0f);
  EXPECT_GT(panel->color.a, 0.7f);
  // Far from the bay the HUD stays, wherever the bay lies on the screen.
  bus().transform().set_position({b.c.x + 40.0f, 0.0f, b.c.y + 40.0f});
  bay_at_top(true);
  h().advance(0.5);
  EXPECT_FLOAT_EQ(hud().fade(), 1.0f);
}

TEST_F(YardTest, TheBayCornersTurnGreenAndTheLineShowsNearTheBay) {
  parking(1, no_physics());
  const driving::BayArea& b = hint().bay;
  h().frames(1);
  EXPECT_FALSE(h().active("bay_hint_sign"));  // the start is far from the bay
  // Right in the bay, facing its way.
  bus().transform().set_position({b.c.x, 0.0f, b.c.y});
  bus().transform().set_rotation(glm::angleAxis(glm::radians(b.heading), Vec3(0, 1, 0)));
  h().frames(1);
  EXPECT_TRUE(h().active("bay_hint_sign"));
  EXPECT_EQ(h().obj("bay_hint_txt")->get<eng::Text>()->text, "Parked");
  for (eng::Material* m : hint().corner_marks) {
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color, hint().in_color);
  }
}

// Near the bay the chase view looks along the bay's lines from the end the bus comes in at, so
// small corrections turn the bus on the screen, not the whole yard round it.
TEST_F(YardTest, NearTheBayTheChaseViewKeepsTheBaysLines) {
  parking(1, no_physics());
  const driving::BayArea& b = hint().bay;
  const Vec2 ahead = Vec2(-std::sin(glm::radians(b.heading)), -std::cos(glm::radians(b.heading)));
  // 8 m out past the bay's front end, facing back into it.
  const Vec2 at = b.c + ahead * (b.half.y + 8.0f);
  bus().transform().set_position({at.x, 0.0f, at.y});
  auto view = [&] {
    const Vec3 f = gp().camm->transform().rotation() * Vec3(0, 0, -1);
    return glm::degrees(std::atan2(-f.x, -f.z));
  };
  auto face = [&](float heading) {
    bus().transform().set_rotation(glm::angleAxis(glm::radians(heading), Vec3(0, 1, 0)));
    h().advance(3.0);
  };
  face(b.heading + 180.0f + 15.0f);
  const float first = view();
  EXPECT_NEAR(std::remainder(first - (b.heading + 180.0f), 360.0f), 0.0f, 2.0f);
  face(b.heading + 180.0f - 15.0f);
  EXPECT_NEAR(std::remainder(view() - first, 360.0f), 0.0f, 1.0f);
}

}  // namespace
