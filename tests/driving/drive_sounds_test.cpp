// The bus's running sounds: the engine's revs pick among its three loops, tyres follow speed,
// hard braking squeals and a halt after braking lets the air out; the bed follows the city.
#include "driving/drive_sounds.h"

#include "level_fixture.h"

namespace {

using lt::LevelTest;

// Gives null when either the object or its audio source is absent, so callers assert the pointers
// before reading them.
eng::AudioSource* source(bt::Harness& h, const char* name) {
  eng::GameObject* o = h.obj(name);
  return o ? o->get<eng::AudioSource>() : nullptr;
}

TEST(DriveSoundsMix, CrossfadeKeepsItsPowerAndMovesUpWithRevs) {
  struct Case {
    float revs;
    int loudest;
  } cases[] = {{0.0f, 0}, {0.2f, 0}, {0.5f, 1}, {0.8f, 2}, {1.0f, 2}, {-1.0f, 0}, {2.0f, 2}};
  // Squared gains must sum to 1: two loops at about 0.707 each pass, while 0.5 each would give 0.5
  // and fail. Revs of -1 and 2 lie outside 0..1 and must still yield a full-power mix led by the
  // loop of the nearer end.
  for (const Case& c : cases) {
    float mix[3];
    driving::DriveSounds::engine_mix(c.revs, mix);
    EXPECT_NEAR(mix[0] * mix[0] + mix[1] * mix[1] + mix[2] * mix[2], 1.0f, 1e-4f) << c.revs;
    const int loudest = static_cast<int>(std::max_element(mix, mix + 3) - mix);
    EXPECT_EQ(loudest, c.loudest) << c.revs;
  }
}

TEST_F(LevelTest, EngineRevsRiseThroughAGearAndDropAtTheUpshift) {
  pickup(1, no_physics());
  veh::VehicleController& v = vehicle();
  v.engine_running = true;
  // The speed and gear stay set after the call, because set_speed switches the controller off. The
  // scene check below relies on this.
  auto revs_at = [&](float kmh, int gear) {
    set_speed(kmh);
    veh::VehicleAccess::level_test_set_gear(v, gear);
    return driving::DriveSounds::revs(v);
  };
  // Half a km/h short of the first upshift. Adding 1 km/h lands just past it, so the two readings
  // differ almost only by gear. Gears count from 0.
  const float top_of_first = v.shift_up_kmh(0) - 0.5f;
  EXPECT_LT(revs_at(0.5f, 0), 0.1f);
  EXPECT_GT(revs_at(top_of_first, 0), 0.8f);
  EXPECT_LT(revs_at(top_of_first + 1.0f, 1), 0.35f) << "the upshift drops the revs";
  EXPECT_GT(revs_at(v.max_speed_kmh, v.gears - 1), 0.8f);

  // In the scene: the high loop outweighs the idle one near the top of a gear.
  revs_at(top_of_first, 0);
  // The sounds read the vehicle as frames run, so the volumes are only compared after the new
  // state has been seen.
  h().frames(2);
  auto* idle = source(h(), "engine_hum");
  auto* high = source(h(), "engine_hum_high");
  ASSERT_TRUE(idle && high);
  EXPECT_TRUE(idle->is_playing() && high->is_playing());
  EXPECT_GT(high->volume, idle->volume);
}

TEST_F(LevelTest, TyresRollBrakesSquealAndAHaltAfterBrakingHisses) {
  pickup(1, no_physics());
  veh::VehicleController& v = vehicle();
  auto* tyres = source(h(), "tyre_roll");
  auto* squeal = source(h(), "brake_squeal");
  auto* hiss = source(h(), "air_hiss");
  ASSERT_TRUE(tyres && squeal && hiss);
  h().frames(2);
  EXPECT_FALSE(tyres->is_playing()) << "standing still";

  set_speed(20.0f);
  h().frames(2);
  EXPECT_TRUE(tyres->is_playing());
  const float slow = tyres->volume;
  set_speed(50.0f);
  h().frames(2);
  EXPECT_GT(tyres->volume, slow);
  EXPECT_FALSE(squeal->is_playing());

  v.brake = 1.0f;
  h().frames(2);
  EXPECT_TRUE(squeal->is_playing());
  // Counted while still moving with the brake on, so the halt alone accounts for the extra hiss.
  // The brake stays at 1 afterwards, which shows that holding it at a standstill does not repeat
  // the hiss.
  const int hisses = hiss->play_count();
  set_speed(0.0f);
  h().frames(2);
  EXPECT_FALSE(squeal->is_playing());
  EXPECT_FALSE(tyres->is_playing());
  EXPECT_EQ(hiss->play_count(), hisses + 1);
  h().frames(5);
  EXPECT_EQ(hiss->play_count(), hisses + 1) << "once per halt";
}

TEST_F(LevelTest, AmbientBedFollowsTheCityScenery) {
  pickup(1);
  auto* city = source(h(), "city_bed");
  auto* country = source(h(), "country_bed");
  ASSERT_TRUE(city && country);
  ASSERT_TRUE(active(gp().city));
  h().advance(0.2);
  EXPECT_GT(city->volume, 0.3f);
  EXPECT_LT(country->volume, 0.05f);
  // The bed depends on whether this object is active, not on where the bus is. The two seconds
  // leave time for the volumes to change over.
  gp().city->set_active(false);
  h().advance(2.0);
  EXPECT_LT(city->volume, 0.05f);
  EXPECT_GT(country->volume, 0.3f);
}

}  // namespace
