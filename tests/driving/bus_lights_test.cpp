// The bus's lamps in the driving scene: what they light and when, and the sky's ambient colour
// for day and night levels.
#include "driving/bus_lights.h"

#include <algorithm>

#include "level_fixture.h"

namespace {

using Tail = driving::BusLights::Tail;

class BusLightsTest : public lt::LevelTest {
 protected:
  driving::BusLights& lights() { return *bus().get<driving::BusLights>(); }
  // Enabled local lights of the scene that sit on the bus, by the name of their object.
  int lit(const std::string& name) {
    return static_cast<int>(
        std::count_if(e().lights().begin(), e().lights().end(), [&](const eng::Light* l) {
          return l->object().name() == name && l->kind != eng::LightKind::Directional;
        }));
  }
  std::string tail_material() {
    const auto* r = lights().tail_lamps.at(0)->get<eng::MeshRenderer>();
    return r && r->material ? r->material->name : "";
  }
};

TEST_F(BusLightsTest, HeadlightsAndTailLampsFollowTheButtonAndTheBrake) {
  pickup(2, no_physics());
  ASSERT_EQ(lights().tail_lamps.size(), 2u);
  EXPECT_EQ(lit("beam_light"), 0);
  EXPECT_EQ(lights().tail(), Tail::Dark);

  gp().headlights();
  h().frames(1);
  EXPECT_EQ(lit("beam_light"), 1);
  EXPECT_EQ(lights().tail(), Tail::Running);
  EXPECT_EQ(tail_material(), "bus_tail_running");
  // The beams light the road ahead of the bus, from its front.
  for (const eng::Light* l : e().lights())
    if (l->object().name() == "beam_light") {
      const eng::Vec3 fwd = bus().transform().forward();
      EXPECT_GT(glm::dot(l->transform().forward(), fwd), 0.95f);
      EXPECT_LT(l->transform().forward().y, 0.0f);  // dipped
      EXPECT_GT(l->range, 20.0f);
    }

  vehicle().brake = 1.0f;
  h().frames(1);
  EXPECT_EQ(lights().tail(), Tail::Brake);
  EXPECT_EQ(tail_material(), "bus_tail_brake");
  EXPECT_EQ(lit("brake_glow"), 1);
  vehicle().brake = 0.02f;  // a foot resting on the pedal
  h().frames(1);
  EXPECT_EQ(lights().tail(), Tail::Running);
  EXPECT_EQ(lit("brake_glow"), 0);

  gp().headlights();
  h().frames(1);
  EXPECT_EQ(lit("beam_light"), 0);
  EXPECT_EQ(lights().tail(), Tail::Dark);
}

TEST_F(BusLightsTest, IndicatorLightsBlinkWithTheirLamps) {
  pickup(2, no_physics());
  EXPECT_EQ(lit("indicator_light"), 0);
  gp().leftind();
  h().frames(1);
  EXPECT_EQ(lit("indicator_light"), 2);  // front and rear on the left
  h().advance(0.4);                      // the blinker's dark half
  EXPECT_EQ(lit("indicator_light"), 0);
  h().advance(0.4);
  EXPECT_EQ(lit("indicator_light"), 2);
  gp().rightind();  // the left side goes dark, the right side lights
  h().frames(1);
  EXPECT_EQ(lit("indicator_light"), 2);
  for (const eng::Light* l : e().lights()) {
    if (l->object().name() != "indicator_light") continue;
    const eng::Vec3 from_centre = l->transform().position() - bus().transform().position();
    EXPECT_GT(glm::dot(from_centre, bus().transform().right()), 0.0f);
  }
}

TEST_F(BusLightsTest, NightLevelsAreMoonlitAndDayLevelsLeaveRoomForTheSun) {
  struct Case {
    int level;
    bool night;
  };
  for (const Case c :
       {Case{1, false}, Case{2, true}, Case{5, true}, Case{8, true}, Case{4, false}}) {
    pickup(c.level, no_physics());
    const auto& rs = e().render_settings();
    const eng::Vec3 expect = c.night ? placement().night_ambient : placement().day_ambient;
    EXPECT_EQ(rs.ambient_color, expect) << "level " << c.level;
    EXPECT_EQ(placement().d_light->active_self(), !c.night) << "level " << c.level;
    // Moonlight is bluer than daylight; daylight with the sun stays short of white.
    if (c.night) {
      EXPECT_GT(expect.z, expect.x) << "level " << c.level;
    } else {
      EXPECT_LT(glm::length(rs.ambient_color * rs.ambient_intensity), 1.4f) << "level " << c.level;
    }
  }
}

}  // namespace
