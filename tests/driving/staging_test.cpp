// Level staging: what the scene start of gameplay and spoin make of the game-wide state.
#include <filesystem>
#include <fstream>

#include "level_fixture.h"
#include "state/keys.h"
#include "state/modes.h"

namespace {

using lt::LevelTest;

// One row of the sky table. Rows with formode 1 carry a pickup number and leave pr at 0; rows with
// formode 2 do the reverse.
struct SkyCase {
  int formode, pk, pr;
  float ambient;
  bool sun;
  int sky;  // index into skybox1
};

class SkyTable : public LevelTest, public ::testing::WithParamInterface<SkyCase> {};

// Ambient light, sun and skybox are checked together because a level has to change all three as a
// set. The size check comes first since the table indexes skybox1 up to 3.
TEST_P(SkyTable, AmbientSunAndSkyFollowTheLevel) {
  const SkyCase c = GetParam();
  stage(c.formode, c.pk, c.pr);
  auto& rs = e().render_settings();
  EXPECT_FLOAT_EQ(rs.ambient_intensity, c.ambient);
  EXPECT_EQ(active(placement().d_light), c.sun);
  ASSERT_GE(placement().skybox1.size(), 4u);
  EXPECT_EQ(rs.skybox, placement().skybox1[static_cast<std::size_t>(c.sky)]);
}

// Pickup levels 2, 5 and 8 are the dark ones: ambient 0.4, no sun, sky 0. Levels 4 and 6 are
// bright with sky 3, and the other pickup levels are bright with sky 1. Parking uses sky 2
// whatever the level, sampled here at 1, 6 and 10.
INSTANTIATE_TEST_SUITE_P(
    Levels, SkyTable,
    ::testing::Values(SkyCase{1, 1, 0, 2.3f, true, 1}, SkyCase{1, 2, 0, 0.4f, false, 0},
                      SkyCase{1, 3, 0, 2.3f, true, 1}, SkyCase{1, 4, 0, 2.3f, true, 3},
                      SkyCase{1, 5, 0, 0.4f, false, 0}, SkyCase{1, 6, 0, 2.3f, true, 3},
                      SkyCase{1, 7, 0, 2.3f, true, 1}, SkyCase{1, 8, 0, 0.4f, false, 0},
                      SkyCase{1, 9, 0, 2.3f, true, 1}, SkyCase{1, 10, 0, 2.3f, true, 1},
                      SkyCase{2, 0, 1, 2.3f, true, 2}, SkyCase{2, 0, 6, 2.3f, true, 2},
                      SkyCase{2, 0, 10, 2.3f, true, 2}));

// Level number 0 in both modes matches no level, so the scene must keep what it was built with.
// Physics is off because the bus position is compared exactly with the origin. What depends on the
// mode alone still happens: the door button is locked as in any pickup level, and the number shown
// is 0.
TEST_F(LevelTest, NoLevelLeavesTheScenesSkyAndBusAlone) {
  stage(modes::pickup, 0, 0, no_physics());
  auto& rs = e().render_settings();
  EXPECT_FLOAT_EQ(rs.ambient_intensity, 1.0f);  // the scene's own value
  EXPECT_EQ(rs.skybox, placement().skybox1[1]);
  EXPECT_EQ(bus().transform().position(), eng::Vec3(0.0f));
  for (auto* set : {gp().pk_level1, gp().pk_level5, gp().pr_level1, gp().pr_level10})
    EXPECT_FALSE(on(set));
  EXPECT_FALSE(gp().Door_Buttonnn->interactable);
  EXPECT_EQ(gp().levelno_txt->text, "0");
}

// The four textures repeat in level order, as (level - 1) % 4 + 1: level 9 gives 8 % 4 + 1 = 1 and
// level 10 gives 9 % 4 + 1 = 2.
TEST_F(LevelTest, ParkingFloorTexturesByLevel) {
  // Levels 1, 5 and 9 share ftexture1; 10 uses ftexture2.
  const int texture_of[10] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    parking(level);
    // This array and the one below are filled inside the loop, after parking(level), so that they
    // hold the objects of the level just staged and not those of the previous round.
    eng::Texture* expected[4] = {gp().ftexture1, gp().ftexture2, gp().ftexture3, gp().ftexture4};
    EXPECT_EQ(gp().floor_mat->main_texture, expected[texture_of[level - 1] - 1]);
    eng::GameObject* sets[10] = {gp().pr_level1, gp().pr_level2, gp().pr_level3, gp().pr_level4,
                                 gp().pr_level5, gp().pr_level6, gp().pr_level7, gp().pr_level8,
                                 gp().pr_level9, gp().pr_level10};
    // Checks all ten sets, so a set left on beside the right one fails as well as a missing one.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(on(sets[i]), i == level - 1) << "pr_level" << i + 1;
  }
}

// What one pickup level switches on or off in the shared scenery, and how far its two cameras see.
struct PickupRow {
  int level;
  bool m_env, new_env, car2, motor_cars2, city, floor_cube;
  float far_clip;  // 0: the scene's own value
};

class PickupRows : public LevelTest, public ::testing::WithParamInterface<PickupRow> {};

// Besides the scenery switches, this checks that the level's own set is the only one of the ten
// shown and that the parking scenery stays hidden.
TEST_P(PickupRows, Method1ChangesAndSetPiece) {
  const PickupRow r = GetParam();
  pickup(r.level);
  EXPECT_EQ(on(gp().m_env), r.m_env);
  EXPECT_EQ(on(gp().new_env), r.new_env);
  EXPECT_EQ(on(gp().car2), r.car2);
  EXPECT_EQ(on(gp().motor_cars2), r.motor_cars2);
  EXPECT_EQ(on(gp().city), r.city);
  EXPECT_EQ(on(gp().floor_cube), r.floor_cube);
  // f and ff must be the camera components of camm and cammm. The null checks stop the test before
  // the clip distances are read through them.
  ASSERT_NE(gp().f, nullptr);
  ASSERT_NE(gp().ff, nullptr);
  EXPECT_EQ(gp().f, gp().camm->get<eng::Camera>());
  EXPECT_EQ(gp().ff, gp().cammm->get<eng::Camera>());
  if (r.far_clip > 0) {
    EXPECT_FLOAT_EQ(gp().f->far_clip, r.far_clip);
    EXPECT_FLOAT_EQ(gp().ff->far_clip, r.far_clip);
  } else {
    // The scene's own distance isn't given as a number; it only has to exceed 150, the larger of
    // the two shortened values, and be the same for both cameras. A level that shortened the view
    // by mistake would fail here.
    EXPECT_GT(gp().f->far_clip, 150.0f);
    EXPECT_FLOAT_EQ(gp().f->far_clip, gp().ff->far_clip);
  }
  eng::GameObject* sets[10] = {gp().pk_level1, gp().pk_level2, gp().pk_level3, gp().pk_level4,
                               gp().pk_level5, gp().pk_level6, gp().pk_level7, gp().pk_level8,
                               gp().pk_level9, gp().pk_level10};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(on(sets[i]), i == r.level - 1) << "pk_level" << i + 1;
  EXPECT_FALSE(on(gp().parking_m));
}

// m_env and new_env are never on together, and levels 1, 5 and 7 show neither. Level 6 is the only
// one with motor_cars2, and levels 4 and 6 go without car2. The city is off in levels 8 and 10,
// the two with the 90 clip distance, and only level 10 also drops floor_cube.
INSTANTIATE_TEST_SUITE_P(Levels, PickupRows,
                         ::testing::Values(
                             //         level m_env  new    car2   mc2    city   floor  clip
                             PickupRow{1, false, false, true, false, true, true, 0},
                             PickupRow{2, false, true, true, false, true, true, 0},
                             PickupRow{3, true, false, true, false, true, true, 0},
                             PickupRow{4, false, true, false, false, true, true, 0},
                             PickupRow{5, false, false, true, false, true, true, 0},
                             PickupRow{6, false, true, false, true, true, true, 150},
                             PickupRow{7, false, false, true, false, true, true, 0},
                             PickupRow{8, true, false, true, false, false, true, 90},
                             PickupRow{9, true, false, true, false, true, true, 0},
                             PickupRow{10, true, false, true, false, false, false, 90}));

// The counterpart of the pickup test below: three chances are given and shown, and the door button
// stays usable because only pickup mode locks it.
TEST_F(LevelTest, ParkingModeHidesTrafficCityAndMountainsAndShowsChances) {
  parking(4);
  EXPECT_FALSE(on(placement().trafic));
  EXPECT_FALSE(on(placement().city));
  EXPECT_FALSE(on(placement().mountains));
  EXPECT_TRUE(on(gp().parking_m));
  EXPECT_TRUE(active(gp().chance_img));
  EXPECT_EQ(gp().fail_count, 3);
  EXPECT_EQ(gp().levelno_txt->text, "4");
  EXPECT_TRUE(gp().Door_Buttonnn->interactable);  // parking keeps the scene's state
}

// Locked means not interactable: the button itself stays visible, as InitialActiveStates checks
// for level 1.
TEST_F(LevelTest, PickupModeShowsLevelNumberAndLocksTheDoorButton) {
  pickup(7);
  EXPECT_EQ(gp().levelno_txt->text, "7");
  EXPECT_FALSE(gp().Door_Buttonnn->interactable);
  EXPECT_FALSE(active(gp().chance_img));
  EXPECT_TRUE(on(placement().trafic));
  EXPECT_TRUE(on(placement().mountains));
}

// Positions and rotations are compared exactly, so physics is off; otherwise a step could move the
// bus off its start point before the check. The second half stages a parking level to show that
// each mode has its own start points.
TEST_F(LevelTest, BusStartsAtTheLevelsStartPoint) {
  pickup(2, no_physics());
  const eng::GameObject* start = placement().pk_sp2;
  EXPECT_EQ(bus().transform().position(), start->transform().position());
  EXPECT_EQ(bus().transform().rotation(), start->transform().rotation());
  parking(3, no_physics());
  // The start point is looked up again through placement(), because the pointer above belongs to
  // the pickup staging.
  EXPECT_EQ(bus().transform().position(), placement().pr_sp3->transform().position());
}

// The toggle keys and the static fields outlive a scene, so whatever the last level left in them
// would leak into the next one unless the scene start clears them. The test makes them dirty,
// reloads and expects the starting values.
TEST_F(LevelTest, SceneStartResetsCockpitStateAndGameWideFields) {
  stage(modes::pickup, 5, 0);
  // Leave every toggle set, then start the level again.
  for (const char* k : {keys::Control, keys::Controlcam, keys::Controled, keys::Controlhead,
                        keys::Controlleft, keys::Controlmirror, keys::Controlright})
    h().set_key(k, 1);
  // Set to 2 because the start value is 1; leaving it alone would let the check pass without any
  // reset. The time scale is moved off 1 for the same reason.
  mainmanu::reward_coins_count = 2;
  e().time().time_scale = 0.5;
  e().scenes().reload();
  // The reload takes effect over the following frames, so the checks wait for the new scene to
  // have started.
  h().frames(2);
  for (const char* k : {keys::Control, keys::Controlcam, keys::Controled, keys::Controlhead,
                        keys::Controlleft, keys::Controlmirror, keys::Controlright})
    EXPECT_EQ(key(k), 0) << k;
  EXPECT_EQ(gameplay::ad_count, 1);
  EXPECT_EQ(mainmanu::reward_coins_count, 1);
  EXPECT_DOUBLE_EQ(e().time().time_scale, 1.0);
  EXPECT_EQ(gp().belt_count, 0);
  EXPECT_EQ(gp().door, 0);
  EXPECT_EQ(gp().canGroup->get<veh::DrivingControls>()->scheme(), 2);
  EXPECT_TRUE(active(gp().arrow_start));
  EXPECT_FLOAT_EQ(e().master_volume(), 1.0f);
}

// forsound reads the other way round from its name: true means that the sound is off. It is set
// after the level is staged, and the reload makes the scene start read it.
TEST_F(LevelTest, SoundOffMutesFromTheStart) {
  pickup(1);
  mainmanu::forsound = true;
  e().scenes().reload();
  h().frames(2);
  EXPECT_FLOAT_EQ(e().master_volume(), 0.0f);
}

// The count is taken after the first staging, so only the request made by the reloaded scene is
// measured. The third frame leaves time for the request to reach the network, which happens a
// frame after it is made.
TEST_F(LevelTest, LevelStartAsksForAnInterstitial) {
  pickup(1);
  const int before = requests_of("interstitial");
  e().scenes().reload();
  h().frames(3);
  EXPECT_EQ(requests_of("interstitial"), before + 1);
}

// Guards the state that the level's event handlers build on: every sound, light, panel and camera
// listed as inactive is switched on later by some event, and would show or play from the first
// frame if the scene left it on.
TEST_F(LevelTest, InitialActiveStates) {
  pickup(1);
  for (auto* o : {gp().start_button, gp().rc_camera}) EXPECT_TRUE(active(o)) << o->name();
  for (auto* o : {gp().start_button2,   gp().in_camera,        gp().mirror_button,
                  gp().cam_cube,        gp().head_light,       gp().left_ind_light,
                  gp().right_ind_light, gp().lft_ind_light,    gp().rght_ind_light,
                  gp().door_sound,      gp().gear_sound,       gp().arrive_sound,
                  gp().ind_sound,       gp().drive_safe_sound, gp().please_door_sound,
                  gp().alarm_sound,     gp().reverse_sound,    gp().parkingend_sound,
                  gp().seat_belt_sound, gp().seat_belt_button, gp().door_camera,
                  gp().way_p,           gp().last_camera,      gp().arrow_door,
                  gp().particals,       gp().fire_works,       gp().chance_img,
                  gp().loading_pnl,     gp().pausepanel,       gp().pk_cmpltpanel,
                  gp().pr_cmpltpanel,   gp().pr_failpanel})
    EXPECT_FALSE(active(o)) << o->name();
  EXPECT_TRUE(active(gp().door_button));
  // The component is disabled at the start, not the object it sits on.
  EXPECT_FALSE(gp().anim->enabled());
}

// Scene wiring is by pointer, so a field the scene builder forgets would only show up when some
// event uses it. This finds it at once.
TEST_F(LevelTest, EveryFieldIsWired) {
  pickup(1);
  const gameplay& g = gp();
  // The fields have different types, so they are stored as untyped pointers. A failure names the
  // field by its place in this list, counted from 0: field 0 is strt, field 1 is geaar. The level
  // sets are sampled by their first and last only.
  const void* refs[] = {g.strt,
                        g.geaar,
                        g.carspeed,
                        g.trb,
                        g.busstart,
                        g.turnleft_sound,
                        g.turnright_sound,
                        g.beep_sound,
                        g.button_click,
                        g.anu,
                        g.horn_sound,
                        g.please,
                        g.chair_sound,
                        g.brake,
                        g.door_sound,
                        g.gear_sound,
                        g.arrive_sound,
                        g.left_ind_light,
                        g.right_ind_light,
                        g.ind_sound,
                        g.start_button,
                        g.rc_camera,
                        g.in_camera,
                        g.start_button2,
                        g.city,
                        g.anim,
                        g.pausepanel,
                        g.pk_cmpltpanel,
                        g.pr_failpanel,
                        g.pr_cmpltpanel,
                        g.pk_level1,
                        g.pk_level10,
                        g.pr_level1,
                        g.pr_level10,
                        g.door_camera,
                        g.way_p,
                        g.drive_safe_sound,
                        g.please_door_sound,
                        g.last_camera,
                        g.head_light,
                        g.door_button,
                        g.alarm_sound,
                        g.fail_txt,
                        g.levelno_txt,
                        g.floor_mat,
                        g.ftexture1,
                        g.ftexture2,
                        g.ftexture3,
                        g.ftexture4,
                        g.canGroup,
                        g.chance_img,
                        g.reverse_sound,
                        g.parkingend_sound,
                        g.bt,
                        g.cam_bt,
                        g.born_bt,
                        g.Door_Buttonnn,
                        g.arrow_start,
                        g.arrow_door,
                        g.camm,
                        g.cammm,
                        g.particals,
                        g.fire_works,
                        g.canvs,
                        g.f,
                        g.ff,
                        g.sp1,
                        g.sp12,
                        g.myplayer,
                        g.lft_ind_light,
                        g.rght_ind_light,
                        g.seat_belt_button,
                        g.seat_belt_sound,
                        g.mirror_button,
                        g.cam_cube,
                        g.re,
                        g.parking_m,
                        g.m_env,
                        g.new_env,
                        g.car2,
                        g.motor_cars,
                        g.motor_cars2,
                        g.floor_cube,
                        g.stooop,
                        g.b1,
                        g.b2,
                        g.sb,
                        g.g,
                        g.img,
                        g.s1,
                        g.s2,
                        g.s3,
                        g.loading_pnl};
  for (std::size_t i = 0; i < std::size(refs); ++i) EXPECT_NE(refs[i], nullptr) << "field " << i;
  // Non-null isn't enough for these: myplayer has to be the very object that carries this gameplay
  // component and a rigid body, and Door_Buttonnn has to sit on an object with the same name as
  // door_button.
  EXPECT_EQ(g.myplayer->get<gameplay>(), &g);
  EXPECT_NE(g.myplayer->get<eng::RigidBody>(), nullptr);
  EXPECT_EQ(g.Door_Buttonnn->object().name(), g.door_button->name());
  const spoin& s = placement();
  EXPECT_EQ(s.myplayer, g.myplayer);
  // The casts give the braced list a single element type, which the range-for needs.
  for (const void* p : {(const void*)s.pk_sp1, (const void*)s.pr_sp10, (const void*)s.city,
                        (const void*)s.mountains, (const void*)s.trafic, (const void*)s.d_light})
    EXPECT_NE(p, nullptr);
}

}  // namespace

namespace {

// Uses its own harness instead of the level fixture, because the asset directory has to be swapped
// before boot.
TEST(LevelFiles, ABrokenLevelFileLeavesAnEmptySetPieceAndSaysWhy) {
  namespace fs = std::filesystem;
  bt::Harness h;
  const fs::path dir = fs::path(h.data_dir()) / "assets";
  fs::create_directories(dir / "levels");
  // The new directory gets only the settings and one level file. The copy must come before set_dir
  // below, since the source path is read from the current asset directory.
  fs::copy_file(fs::path(h.e().assets().dir()) / "settings.json", dir / "settings.json");
  // The JSON stops after the first key, so parsing has to fail. The stream is a temporary: it is
  // closed at the end of this statement, and the file is complete on disk before the scene loads.
  std::ofstream(dir / "levels" / "pickup_1.json") << "{ \"mode\": ";
  h.e().assets().set_dir(dir.string());
  h.boot();
  // The mode and level are global state that the scene start reads, so both are set before the
  // load.
  mainmanu::formode = modes::pickup;
  mainmanu::pk_levelno = 1;
  h.load("gameplay");
  h.frames(2);
  bool named = false;
  // Any log line that names the file will do; the wording of the message isn't fixed here.
  for (const auto& line : h.log().lines())
    named |= line.text.find("pickup_1.json") != std::string::npos;
  EXPECT_TRUE(named);
  auto* gp = h.comp<gameplay>();
  ASSERT_NE(gp, nullptr);
  // The level's set is still switched on, only with nothing in it.
  EXPECT_TRUE(gp->pk_level1->active_self());
  h.frames(1);
  EXPECT_TRUE(gp->pk_level1->children().empty());
  EXPECT_TRUE(h.press("startbus"));  // the level is still playable as far as it goes
}

}  // namespace
