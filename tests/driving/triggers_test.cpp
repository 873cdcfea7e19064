// Route triggers (table 1) and tagged obstacles (table 2).
#include "level_fixture.h"

namespace {

using lt::LevelTest;

// The zone switches itself off on entry, which is what keeps the cue from repeating. Plays are
// compared with a count taken just before, so earlier plays of the same source do not matter.
TEST_F(LevelTest, TurnCuesPlayOnceAndRemoveTheirZone) {
  pickup(1);
  for (const char* tag : {"turnleft", "turnright"}) {
    eng::GameObject& z = probe(tag);
    eng::AudioSource* cue =
        std::string(tag) == "turnleft" ? gp().turnleft_sound : gp().turnright_sound;
    const int before = plays(cue);
    enter(z);
    EXPECT_FALSE(z.active_self()) << tag;
    EXPECT_EQ(plays(cue), before + 1) << tag;
  }
}

// The pick-up level and which of the two traffic groups its "mcars" zone should turn on.
struct TrafficCase {
  int pk;
  bool motor_cars, motor_cars2;
};

class TrafficZone : public LevelTest, public ::testing::WithParamInterface<TrafficCase> {};

TEST_P(TrafficZone, McarsShowsTheLevelsTrafficGroup) {
  const TrafficCase c = GetParam();
  pickup(c.pk);
  // Both groups start hidden, so one found on afterwards was shown by the zone. Levels 1 and 6
  // show neither, yet their zone is still used up.
  gp().motor_cars->set_active(false);
  gp().motor_cars2->set_active(false);
  eng::GameObject& z = probe("mcars");
  enter(z);
  EXPECT_FALSE(z.active_self());
  EXPECT_EQ(on(gp().motor_cars), c.motor_cars);
  EXPECT_EQ(on(gp().motor_cars2), c.motor_cars2);
}

INSTANTIATE_TEST_SUITE_P(Levels, TrafficZone,
                         ::testing::Values(TrafficCase{2, true, false}, TrafficCase{4, false, true},
                                           TrafficCase{1, false, false},
                                           TrafficCase{6, false, false}));

// What a scenery zone should leave behind in a given pick-up level. The same tag can act
// differently by level: "cammcube" gives a clip distance of 150 in level 4, 140 in level 1, and no
// change in level 7.
struct ScenicCase {
  const char* tag;
  int pk;
  float far_clip;  // 0: unchanged
  bool city, m_env;
};

class ScenicZone : public LevelTest, public ::testing::WithParamInterface<ScenicCase> {};

TEST_P(ScenicZone, ScenerySwitches) {
  const ScenicCase c = GetParam();
  pickup(c.pk);
  // The city starts in the state opposite to the one "cityshow" or "cityhide" should give, so a
  // zone that did nothing would fail.
  gp().city->set_active(std::string(c.tag) != "cityshow");
  gp().m_env->set_active(true);
  gp().stooop->set_active(false);
  const float clip_before = gp().f->far_clip;
  eng::GameObject& z = probe(c.tag);
  enter(z);
  EXPECT_FALSE(z.active_self());
  // A 0 in the table stands for the distance read before entry. In the level 7 row the zone must
  // leave that value, the city and m_env alone, but still show stooop and remove itself.
  const float clip = c.far_clip > 0 ? c.far_clip : clip_before;
  EXPECT_FLOAT_EQ(gp().f->far_clip, clip);
  EXPECT_FLOAT_EQ(gp().ff->far_clip, clip);
  EXPECT_EQ(on(gp().city), c.city);
  EXPECT_EQ(on(gp().m_env), c.m_env);
  EXPECT_EQ(on(gp().stooop), std::string(c.tag) == "cammcube");
}

INSTANTIATE_TEST_SUITE_P(Zones, ScenicZone,
                         ::testing::Values(ScenicCase{"cityhide", 3, 90, false, true},
                                           ScenicCase{"cityshow", 3, 100, true, true},
                                           ScenicCase{"cammcube", 4, 150, false, true},
                                           ScenicCase{"cammcube", 1, 140, false, false},
                                           ScenicCase{"cammcube", 7, 0, true, true}));

TEST_F(LevelTest, ProximityBeepWhileInsideAPbusZone) {
  pickup(1);
  // This zone stays active after entry, unlike the cue zones, so the bus can leave and set the
  // beep off again. The play count goes from 1 to 2 on the second entry.
  eng::GameObject& z = probe("pbus");
  enter(z);
  EXPECT_TRUE(z.active_self());
  EXPECT_EQ(plays(gp().beep_sound), 1);
  EXPECT_TRUE(gp().beep_sound->is_playing());
  leave(z);
  EXPECT_FALSE(gp().beep_sound->is_playing());
  leave(z);  // stopping an ended beep is harmless
  enter(z);
  EXPECT_EQ(plays(gp().beep_sound), 2);
}

TEST_F(LevelTest, PassingArrowAndUnknownTags) {
  pickup(1);
  eng::GameObject& passing = probe("passing");
  eng::GameObject& arrow = probe("arrow");
  eng::GameObject& other = probe("Arrive");  // tags compare case and all
  enter(passing);
  enter(arrow);
  enter(other);
  EXPECT_TRUE(passing.active_self());
  EXPECT_FALSE(arrow.active_self());
  EXPECT_TRUE(other.active_self());
  // The controls still showing and the bus still free to move prove that "Arrive" was not taken
  // for "arrive".
  EXPECT_TRUE(active(gp().canvs));
  EXPECT_FALSE(body().is_kinematic());
}

TEST_F(LevelTest, ArrivalFreezesTheBusAndEndsTheLevel) {
  pickup(1);
  // Both pedals and the turbo are set beforehand, so the checks below show the arrival clearing
  // them and not merely finding them off.
  gp().b1->pressed = true;
  gp().b2->pressed = true;
  vehicle().turbo = true;
  const int haptics = gp().sb->played();
  eng::GameObject& z = probe("arrive");
  enter(z);
  EXPECT_FALSE(z.active_self());
  EXPECT_FALSE(active(gp().canvs));
  EXPECT_FALSE(gp().b1->pressed);
  EXPECT_FALSE(gp().b2->pressed);
  EXPECT_FALSE(gp().bt->interactable);
  EXPECT_EQ(gp().sb->played(), haptics + 1);
  EXPECT_FALSE(vehicle().turbo);
  // A kinematic body is no longer moved by forces, so the bus stays put while the ending plays.
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_TRUE(active(gp().arrive_sound));
  EXPECT_TRUE(active(gp().last_camera));  // loadpick_last has begun
}

TEST_F(LevelTest, StopZoneHoldsTheBusForTheDoor) {
  pickup(2);
  // The zone is spent on entry, so the stop cannot be triggered twice by the same zone. The bus is
  // held, both driving views give way to the door view, and the door button becomes usable.
  eng::GameObject& z = probe("start_parking");
  enter(z);
  EXPECT_FALSE(z.active_self());
  EXPECT_EQ(gp().door, 2);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_TRUE(gp().Door_Buttonnn->interactable);
  EXPECT_FALSE(active(gp().rc_camera));
  EXPECT_FALSE(active(gp().in_camera));
  EXPECT_TRUE(active(gp().door_camera));
  EXPECT_FALSE(gp().cam_bt->interactable);
  EXPECT_FALSE(gp().born_bt->interactable);
  EXPECT_TRUE(active(gp().arrow_door));
  EXPECT_TRUE(active(gp().please_door_sound));
}

// Parking ends much like the arrival: turbo and pedals cleared, controls hidden, body frozen, last
// camera on. The differences are that the zone stays active and that bt stays usable.
TEST_F(LevelTest, BayParksTheBusAndStaysForEveryEntry) {
  parking(2);
  vehicle().turbo = true;
  gp().b1->pressed = true;
  eng::GameObject& z = probe("parkingpark");
  enter(z);
  EXPECT_TRUE(z.active_self());
  EXPECT_FALSE(vehicle().turbo);
  EXPECT_FALSE(active(gp().canvs));
  EXPECT_FALSE(gp().b1->pressed);
  EXPECT_TRUE(active(gp().particals));
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_FALSE(active(gp().rc_camera));
  EXPECT_FALSE(active(gp().in_camera));
  EXPECT_TRUE(active(gp().last_camera));
  EXPECT_TRUE(active(gp().parkingend_sound));
  EXPECT_TRUE(gp().bt->interactable);  // only the arrival disables it
}

// The zone's tag alone picks the ending. An "arrive" zone in a parking level opens the pick-up
// panel, and a "parkingpark" zone in a pick-up level opens the parking one.
TEST_F(LevelTest, RowsDoNotTestTheMode) {
  parking(1);
  enter("arrive");
  EXPECT_TRUE(body().is_kinematic());
  h().advance(6.1);
  EXPECT_TRUE(active(gp().pk_cmpltpanel));

  pickup(1);
  enter("parkingpark");
  h().advance(6.1);
  EXPECT_TRUE(active(gp().pr_cmpltpanel));
}

// The level is given by pk when formode is 1 and by pr when it is 2; the unused number is 0. Cube
// and point count from 1.
struct ResetCase {
  int formode, pk, pr;
  int cube;   // 1..6
  int point;  // sp1..sp12
};

class ResetZone : public LevelTest, public ::testing::WithParamInterface<ResetCase> {};

// In pick-up level 3, cube n leads to sp n; in the other levels tested it leads to sp n+6, so cube
// 3 in level 5 gives sp9. Parking level 3 also uses the second six: the rule depends on the
// pick-up number, not on any level numbered 3.
TEST_P(ResetZone, CubesLeadToTheLevelsResetPoints) {
  const ResetCase c = GetParam();
  stage(c.formode, c.pk, c.pr, no_physics());
  eng::GameObject* points[12] = {gp().sp1, gp().sp2, gp().sp3, gp().sp4,  gp().sp5,  gp().sp6,
                                 gp().sp7, gp().sp8, gp().sp9, gp().sp10, gp().sp11, gp().sp12};
  for (int i = 0; i < 12; ++i) {
    // Each point gets a place and heading of its own, so landing on the wrong one cannot pass. For
    // example sp9 (i = 8) is at (180, 0.5, -56), turned 120 degrees.
    points[i]->transform().set_position({100.0f + 10.0f * i, 0.5f, -7.0f * i});
    points[i]->transform().set_rotation(
        glm::angleAxis(glm::radians(15.0f * i), eng::Vec3(0, 1, 0)));
  }
  // A reset changes the bus's place and heading only. This speed must come through unchanged, and
  // the cube stays active for further use.
  body().velocity = {3, 0, 0};
  eng::GameObject& z = probe("cube" + std::to_string(c.cube));
  enter(z);
  const eng::GameObject* target = points[c.point - 1];
  EXPECT_EQ(bus().transform().position(), target->transform().position());
  EXPECT_EQ(bus().transform().rotation(), target->transform().rotation());
  EXPECT_TRUE(z.active_self());
  EXPECT_EQ(body().velocity, eng::Vec3(3, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Levels, ResetZone,
                         ::testing::Values(ResetCase{1, 3, 0, 1, 1}, ResetCase{1, 3, 0, 3, 3},
                                           ResetCase{1, 3, 0, 6, 6}, ResetCase{1, 5, 0, 3, 9},
                                           ResetCase{1, 1, 0, 1, 7}, ResetCase{1, 10, 0, 6, 12},
                                           ResetCase{2, 0, 3, 3, 9}, ResetCase{2, 0, 7, 5, 11}));

// The level starts with 3 chances. Two contacts leave 1 and the bus still drives; the third brings
// 0, freezes it and sounds the alarm. Each contact vibrates once, including those before the
// failure.
TEST_F(LevelTest, ThirdObstacleContactFailsTheLevelAndLaterOnesGoNegative) {
  parking(1);
  eng::GameObject& cone = probe("parkingfail");
  const int buzz = h_app().vibrations;
  collide(cone);
  collide(cone);
  EXPECT_EQ(gp().fail_count, 1);
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_FALSE(active(gp().alarm_sound));
  collide(cone);
  EXPECT_EQ(gp().fail_count, 0);
  EXPECT_EQ(h_app().vibrations, buzz + 3);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_TRUE(active(gp().alarm_sound));
  h().advance(1.0);
  collide(cone);  // starts loadparking_fail again
  EXPECT_EQ(gp().fail_count, -1);
  h().frames(1);
  EXPECT_EQ(gp().fail_txt->text, "-1");
  // The fourth contact came a second after the third, so its own run is only about 3 s old now.
  // The panel is open because of the third contact's run, which the later one neither cancels nor
  // delays.
  h().advance(3.05);  // 4 s after the third contact
  EXPECT_TRUE(active(gp().pr_failpanel));
  EXPECT_TRUE(active(gp().canvs));
}

TEST_F(LevelTest, ObstacleInPickupCountsDownFromTheScenesValue) {
  pickup(1);
  // Read from the scene rather than assumed, since the test is about one contact taking one chance
  // away.
  const int scene_value = gp().fail_count;
  collide("parkingfail");
  EXPECT_EQ(gp().fail_count, scene_value - 1);
}

TEST_F(LevelTest, PedestrianSaysPleaseAndOtherSolidsDoNothing) {
  pickup(1);
  collide("plz");
  collide("plz");
  EXPECT_EQ(plays(gp().please), 2);
  collide("wall");
  EXPECT_FALSE(body().is_kinematic());
  // Neither the two pedestrian contacts nor the wall used up a chance.
  EXPECT_EQ(gp().fail_count, 3);
}

TEST_F(LevelTest, OtherComponentsTagsAreIgnoredByTheController) {
  pickup(1);
  for (const char* tag : {"toolcube", "traincube", "rock"}) {
    eng::GameObject& z = probe(tag);
    // The controller's handler is called directly, so no other component gets the event, and a
    // zone switched off here could only be the controller's doing.
    gp().OnTriggerEnter(z);
    EXPECT_TRUE(z.active_self()) << tag;
  }
  EXPECT_TRUE(active(gp().canvs));
}

}  // namespace
