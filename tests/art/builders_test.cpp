// The scene wiring of the props and ad components: what add_gameplay_props and add_menu_props
// put into a scene, and how a player meets it.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "ads/AdOnOff.h"
#include "ads/GamesAdBtnz.h"
#include "ads/reward.h"
#include "art/props_builders.h"
#include "art/ui_kit.h"
#include "menu/mainmanu.h"
#include "platform/haptics.h"
#include "platform/ui_router.h"
#include "props/CameraaaRotatee.h"
#include "props/roratee.h"
#include "props/toool.h"
#include "props/train.h"
#include "props/whel.h"
#include "state/settings.h"
#include "support/props_fixture.h"

namespace {

// Pointers to members let a test walk nine separately named fields by index. Entry i is
// tool_ani(i+1), so index 3 means tool_ani4, and the order has to stay in step with the table of
// expected indices below.
constexpr std::array<eng::Animator * toool::*, 9> kGateFields = {
    &toool::tool_ani1, &toool::tool_ani2, &toool::tool_ani3, &toool::tool_ani4, &toool::tool_ani5,
    &toool::tool_ani6, &toool::tool_ani7, &toool::tool_ani8, &toool::tool_ani9};

// Staging is split in two: SetUp makes the harness, then the test calls stage() with the level it
// wants. The raw pointers point into the engine held by the harness, so they are usable after
// stage() and until the harness is replaced.
class GameplayPropsTest : public ::testing::Test {
 protected:
  void SetUp() override { h = std::make_unique<bt::Harness>(pt::stage_options()); }

  // Builds a small scene by hand and lets add_gameplay_props wire it. The level number goes both
  // into the static field and into the hooks, so whichever of the two a component reads, it gets
  // the same level.
  void stage(int pk_level) {
    mainmanu::pk_levelno = pk_level;
    pt::start_stage(*h, [this, pk_level](eng::Engine& e) {
      pt::add_ad_controller(e);
      bus = &e.create("bus");
      bus->add<eng::RigidBody>();
      haptics = &bus->add<hap::Haptics>();
      eng::GameObject& canvas = art::canvas(e, "canvs");
      art::stretch(canvas);
      art::GameplayHooks hooks;
      hooks.bus = bus;
      hooks.canvas = &canvas;
      // Pairs the address of a hook field with a name, so one loop makes the four panels and
      // stores them through the pointer. They start inactive because the tests play the moment at
      // which a panel is shown.
      for (auto [field, name] : {std::pair{&hooks.pausepanel, "pausepanel"},
                                 std::pair{&hooks.pk_cmpltpanel, "pk_cmpltpanel"},
                                 std::pair{&hooks.pr_cmpltpanel, "pr_cmpltpanel"},
                                 std::pair{&hooks.pr_failpanel, "pr_failpanel"}}) {
        *field = &art::panel(canvas, name, art::color::panel);
        (*field)->set_active(false);
      }
      panels = {hooks.pausepanel, hooks.pk_cmpltpanel, hooks.pr_cmpltpanel, hooks.pr_failpanel};
      // These two objects are not handed over in the hooks, yet the crossing is expected to end up
      // pointing at them. Their names are therefore part of what the wiring relies on.
      e.create("m_env");
      e.create("stp_8").set_active(false);
      level.toll_gate = &pt::lifting_gate(e, "toll_gate");
      level.crossing = art::crossing(e, nullptr, 8.0f);
      // The hooks hold a pointer to the fixture's own member, which outlives this callback. The
      // tests compare the wired components against the same member later.
      hooks.level = &level;
      hooks.pk_levelno = pk_level;
      art::add_gameplay_props(e, hooks);
      zone = &e.create("toll_zone");
      zone->tag = "toolcube";
    });
    // Stays null if the builder put no toool on the bus, which is why the first test asserts it
    // before reading the gate fields.
    booth = bus->get<toool>();
  }

  std::string text_of(const std::string& name) const {
    eng::GameObject* o = h->obj(name);
    auto* t = o ? o->get<eng::Text>() : nullptr;
    return t ? t->text : "<none>";
  }

  std::unique_ptr<bt::Harness> h;
  eng::GameObject* bus = nullptr;
  hap::Haptics* haptics = nullptr;
  std::array<eng::GameObject*, 4> panels{};  // pause, pk won, pr won, pr failed
  LevelBuildResult level;
  eng::GameObject* zone = nullptr;
  toool* booth = nullptr;
};

TEST_F(GameplayPropsTest, TheStagedLevelsGateGoesIntoTheFieldTheTablePicks) {
  // Indexed by level; the value is an index into kGateFields, or -1 for no gate. Level 1 gives 3,
  // so the gate belongs in tool_ani4; level 2 gives 0, tool_ani1. Levels 0 and 10 lie just outside
  // the table and must leave all nine fields empty.
  const std::array<int, 11> expected = {-1, 3, 0, 2, 1, 4, 5, 6, 7, 8, -1};
  for (int lvl = 0; lvl <= 10; ++lvl) {
    SCOPED_TRACE(lvl);
    // Nine fields of an earlier level must not leak into the next, so every pass replaces the
    // harness. The one made by the framework before the test body is dropped on the first pass.
    SetUp();
    stage(lvl);
    ASSERT_NE(booth, nullptr);
    // All nine fields are compared, not just the expected one, so a gate wired into two fields
    // fails as well. With -1 no index matches and null is expected throughout.
    for (int i = 0; i < 9; ++i) {
      eng::Animator* wired = booth->*kGateFields[static_cast<std::size_t>(i)];
      EXPECT_EQ(wired, i == expected[static_cast<std::size_t>(lvl)] ? level.toll_gate : nullptr)
          << "tool_ani" << i + 1;
    }
  }
}

TEST_F(GameplayPropsTest, BusCarriesTheCrossingAndTheRockBumpWired) {
  stage(8);
  auto* crossing = bus->get<train>();
  ASSERT_NE(crossing, nullptr);
  // Pointer equality is the point here: the component has to drive the very objects that the
  // crossing builder returned, not others of the same kind.
  EXPECT_EQ(crossing->traain, level.crossing.traain);
  EXPECT_EQ(crossing->b1, level.crossing.b1);
  EXPECT_EQ(crossing->b2, level.crossing.b2);
  EXPECT_EQ(crossing->red_light, level.crossing.red_light);
  EXPECT_EQ(crossing->green_light, level.crossing.green_light);
  EXPECT_EQ(crossing->t_sound, level.crossing.t_sound);
  EXPECT_EQ(crossing->m_env, h->obj("m_env"));
  EXPECT_EQ(crossing->stp_8, h->obj("stp_8"));
  auto* bump = bus->get<whel>();
  ASSERT_NE(bump, nullptr);
  EXPECT_EQ(bump->sb, haptics);  // the bus's own haptics, not a second one
  ASSERT_NE(bump->v_sound, nullptr);
  EXPECT_EQ(bump->v_sound->clip, "rock_bump");
  ASSERT_NE(booth->door_sound, nullptr);
  EXPECT_EQ(booth->door_sound->clip, "toll_door");
}

TEST_F(GameplayPropsTest, TollPanelIsWordedForAPlayerAndHiddenUntilTheToll) {
  stage(1);
  ASSERT_NE(booth->tool_panel, nullptr);
  EXPECT_FALSE(booth->tool_panel->active_self());
  // The texts are read while the panel is still hidden, so this also depends on the harness lookup
  // finding inactive objects.
  EXPECT_EQ(text_of("title"), "Toll 100 coins");
  // The space after the last escape matters: a hex escape takes in all hex digits that follow it,
  // so a letter such as "a" directly behind it would become part of the escape.
  EXPECT_EQ(text_of("cash_txt"), "Not enough coins \xE2\x80\x94 watch an ad instead");
  EXPECT_EQ(text_of("ad_txt"), "No internet connection");
  EXPECT_EQ(booth->cash_txt, h->obj("cash_txt"));
  EXPECT_EQ(booth->ad_txt, h->obj("ad_txt"));
  EXPECT_EQ(h->e().ui().find_button("coin"), nullptr);  // not shown yet
}

TEST_F(GameplayPropsTest, PlayerPaysThroughTheButtonsOfTheHeldBus) {
  stage(2);
  // One coin short of the toll of 100, the closest balance that must be refused. The refusal has
  // to leave the 99 coins untouched.
  h->set_key("coins", 99);
  h->e().send_trigger_enter(*bus, *zone);
  // The balance line is read after one frame, which gives the panel time to open and fill in its
  // text.
  h->frames(1);
  EXPECT_EQ(text_of("balance"), "You have 99 coins");
  ASSERT_TRUE(h->press("coin"));
  EXPECT_TRUE(h->active("cash_txt"));
  EXPECT_EQ(h->key("coins"), 99);
  // The connection has to be cut before the press, since the press is what shows the message. The
  // two messages exclude each other: showing ad_txt hides cash_txt.
  h->e().app().offline = true;
  ASSERT_TRUE(h->press("rewrd"));
  EXPECT_TRUE(h->active("ad_txt"));
  EXPECT_FALSE(h->active("cash_txt"));
  h->set_key("coins", 150);
  ASSERT_TRUE(h->press("coin"));
  EXPECT_EQ(h->key("coins"), 50);
  EXPECT_FALSE(h->active("tool_panel"));
  // Paying closes the panel at once but does not free the bus in the same moment. It is still held
  // here, and released somewhere within the next 2.1 seconds of game time.
  EXPECT_TRUE(bus->get<eng::RigidBody>()->is_kinematic());
  pt::advance_game(*h, 2.1);
  EXPECT_FALSE(bus->get<eng::RigidBody>()->is_kinematic());
  EXPECT_TRUE(level.toll_gate->enabled());  // level 2 opens tool_ani1, the level's gate
}

TEST_F(GameplayPropsTest, PlacementsSitOnTheResultPanelsAndNotOnThePausePanel) {
  stage(1);
  EXPECT_EQ(panels[0]->get<AdOnOff>(), nullptr);
  // Starts at 1 to skip the pause panel at index 0; the other three are the result panels.
  for (int i = 1; i < 4; ++i)
    EXPECT_NE(panels[static_cast<std::size_t>(i)]->get<AdOnOff>(), nullptr);
  // Pausing keeps the game paused behind the panel.
  h->e().time().time_scale = 0;
  // The panel is shown with time already stopped, and a few frames give anything placed on it the
  // chance to run. A component that set the time scale on activation would show up as a value
  // other than 0.
  panels[0]->set_active(true);
  h->frames(3);
  EXPECT_EQ(h->e().time().time_scale, 0.0);
}

TEST_F(GameplayPropsTest, AWonPanelPaysFiveHundredAndShowsTheBalanceALostOneNothing) {
  stage(1);
  h->set_key("coins", 30);
  // The lost panel comes first, while the balance is still 30, so a payment made there cannot be
  // mistaken for the one of the won panel.
  panels[3]->set_active(true);  // parking failed
  h->frames(1);
  EXPECT_EQ(h->key("coins"), 30);
  panels[1]->set_active(true);  // pick-up won
  h->frames(1);
  EXPECT_EQ(h->key("coins"), 530);
  eng::GameObject* badge = panels[1]->child("reward_display");
  ASSERT_NE(badge, nullptr);
  ASSERT_NE(badge->get<reward>(), nullptr);
  // The badge shows the new balance and not the amount won: 30 + 500 = 530.
  EXPECT_EQ(badge->child("txt")->get<eng::Text>()->text, "530");
  EXPECT_NE(panels[2]->child("reward_display"), nullptr);
  EXPECT_EQ(panels[3]->child("reward_display"), nullptr);
  EXPECT_EQ(panels[0]->child("reward_display"), nullptr);
}

// Runs without the fixture because the fixture fills in a canvas, panels and a level. Here the
// hooks carry a bus and a level number alone.
TEST(GameplayPropsBare, MissingPartsAreLeftEmpty) {
  bt::Harness h(pt::stage_options());
  eng::GameObject* bus = nullptr;
  pt::start_stage(h, [&](eng::Engine& e) {
    bus = &e.create("bus");
    bus->add<eng::RigidBody>();
    art::GameplayHooks hooks;
    hooks.bus = bus;
    hooks.pk_levelno = 3;
    art::add_gameplay_props(e, hooks);
    art::add_gameplay_props(e, art::GameplayHooks{});  // no bus: nothing to do
  });
  auto* booth = bus->get<toool>();
  ASSERT_NE(booth, nullptr);
  // Level 3 is the one whose gate would go into tool_ani3, so this is the field that shows the
  // missing gate was left null.
  EXPECT_EQ(booth->tool_ani3, nullptr);
  EXPECT_EQ(booth->tool_panel, nullptr);
  // Nothing to show: the booth's steps still run without a panel or a gate.
  h.set_key("coins", 100);
  // Called directly, as without a canvas there is no button to press. Advancing past the wait
  // afterwards also runs the delayed steps with null panel and gate; the 100 coins are still
  // taken.
  booth->coin();
  pt::advance_game(h, 2.1);
  EXPECT_EQ(h.key("coins"), 0);
  EXPECT_NE(bus->get<train>(), nullptr);
  EXPECT_NE(bus->get<whel>()->sb, nullptr);  // a haptics service of its own
}

// ---------------------------------------------------------------------------------------------

class MenuPropsTest : public ::testing::Test {
 protected:
  // Unlike the gameplay fixture this one has nothing to vary, so the whole menu scene is built
  // here and a test starts with the main panel up and the exit panel hidden.
  void SetUp() override {
    h = std::make_unique<bt::Harness>(pt::stage_options());
    pt::start_stage(*h, [this](eng::Engine& e) {
      pt::add_ad_controller(e);
      eng::GameObject& canvas = art::canvas(e, "menu_canvas");
      art::stretch(canvas);
      main_panel = &art::panel(canvas, "mainmnau_panel");
      exit_panel = &art::panel(canvas, "exit_panel", art::color::panel);
      exit_panel->set_active(false);
      showroom = &e.create("showroom");
      // Moved away from the origin so that an orbit around the world's centre would not pass for
      // an orbit around the showroom.
      showroom->transform().local_position = eng::Vec3(0, 0, -10);
      eng::GameObject& cam = e.create("rcccam");
      cam.transform().local_position = eng::Vec3(0, 3, 4);
      showroom_cam = &cam.add<eng::Camera>();
      // Filled by position, so the order has to match the fields of MenuHooks: canvas, main panel,
      // exit panel, showroom, camera object. Swapping the two panels would still compile.
      art::MenuHooks hooks{&canvas, main_panel, exit_panel, showroom, &cam};
      art::add_menu_props(e, hooks);
    });
  }
  std::unique_ptr<bt::Harness> h;
  eng::GameObject* main_panel = nullptr;
  eng::GameObject* exit_panel = nullptr;
  eng::GameObject* showroom = nullptr;
  eng::Camera* showroom_cam = nullptr;
};

TEST_F(MenuPropsTest, PromotionTilesRotateOnTheMainPanelAndOpenTheStudioPage) {
  auto* rotation = main_panel->get_in_children<GamesAdBtnz>();
  ASSERT_NE(rotation, nullptr);
  std::array<eng::GameObject*, 5> tiles = {rotation->AD1, rotation->AD2, rotation->AD3,
                                           rotation->AD4, rotation->AD5};
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    ASSERT_NE(tiles[i], nullptr);
    EXPECT_EQ(tiles[i]->active_self(), i == 0);
    EXPECT_EQ(tiles[i]->get<eng::Button>()->op, "moregames");
  }
  // Long enough for the rotation to have moved from the first tile to the second, which must then
  // be the one on screen.
  h->advance(1.6);
  EXPECT_TRUE(tiles[1]->active_in_hierarchy());
  ASSERT_TRUE(h->press("moregames"));
  const GameSettings* s = h->e().service<GameSettings>();
  ASSERT_NE(s, nullptr);
  // The whole list is compared, so one press must open exactly one page. The expected address
  // comes from the settings, which keeps the test independent of its value.
  EXPECT_EQ(h->app().opened_urls, std::vector<std::string>{s->store_page_url});
}

TEST_F(MenuPropsTest, ExitPanelCarriesAPlacement) {
  EXPECT_NE(exit_panel->get<AdOnOff>(), nullptr);
  EXPECT_EQ(main_panel->get<AdOnOff>(), nullptr);
}

TEST_F(MenuPropsTest, OrbitCameraShowsWhileTheMainPanelIsUp) {
  eng::GameObject* orbit_cam = h->obj("menu_orbit_camera");
  ASSERT_NE(orbit_cam, nullptr);
  auto* orbit = orbit_cam->get<CameraaaRotatee>();
  ASSERT_NE(orbit, nullptr);
  ASSERT_NE(orbit_cam->get_in_children<eng::Camera>(), nullptr);
  EXPECT_TRUE(orbit_cam->active_in_hierarchy());
  EXPECT_FALSE(showroom_cam->enabled());
  h->advance(0.5);
  // The orbit centre is 1.9 above the showroom's origin, here (0, 1.9, -10). Measured after half a
  // second of movement, it shows that the centre stays put while the camera travels.
  EXPECT_NEAR(
      glm::length(orbit->point - (showroom->transform().position() + eng::Vec3(0, 1.9f, 0))), 0.0f,
      1e-4f);
  main_panel->set_active(false);  // e.g. into the showroom
  // The cameras are compared after a frame has run, because the switch follows the panel's state
  // and is not made by set_active itself.
  h->frames(1);
  EXPECT_FALSE(orbit_cam->active_self());
  EXPECT_TRUE(showroom_cam->enabled());
  main_panel->set_active(true);
  h->frames(1);
  EXPECT_TRUE(orbit_cam->active_self());
  EXPECT_FALSE(showroom_cam->enabled());
}

TEST_F(MenuPropsTest, SpinnersTurnInTheShowroomAndTheOrbitSeesThemAll) {
  auto spinners = h->e().find_components<roratee>();
  ASSERT_GE(spinners.size(), 4u);
  std::vector<eng::Quat> before;
  for (auto* s : spinners) {
    // Inside the showroom's walls (20 m from its centre) and clear of the turntable (7.5 m).
    const eng::Vec3 d = s->transform().position() - showroom->transform().position();
    // Distance in the ground plane; the height is left out, so a spinner mounted high is judged by
    // its place on the floor.
    const float r = glm::length(eng::Vec2(d.x, d.z));
    EXPECT_GT(r, 8.0f);
    EXPECT_LT(r, 18.0f);
    before.push_back(s->transform().rotation());
  }
  h->frames(10);
  for (std::size_t i = 0; i < spinners.size(); ++i) {
    // The rotation that leads from the stored orientation to the present one. Its angle measures
    // the turn whatever axis the spinner uses.
    const eng::Quat turn = glm::inverse(before[i]) * spinners[i]->transform().rotation();
    EXPECT_GT(glm::degrees(glm::angle(turn)), 5.0f) << spinners[i]->object().name();
  }

  // Over one whole orbit (360 degrees at 20 x 0.6 degrees a second) each spinner comes inside the
  // orbit camera's picture at some moment.
  const eng::Camera* lens = h->obj("menu_orbit_camera")->get_in_children<eng::Camera>();
  ASSERT_NE(lens, nullptr);
  const eng::Vec2 screen = h->e().screen_size();
  const float half_v = glm::radians(lens->fov * 0.5f);
  // The lens gives the vertical angle; the horizontal one follows from the aspect ratio through
  // the tangent. With a 60 degree fov on a 16:9 screen, tan 30 x 1.78 is about 1.03, so half_h is
  // about 46 degrees.
  const float half_h = std::atan(std::tan(half_v) * screen.x / screen.y);
  std::vector<bool> seen(spinners.size(), false);
  // At 12 degrees a second a full turn takes 30 seconds, and the extra half second covers the end.
  // Steps of 0.25 s move the camera 3 degrees, fine enough not to jump over a spinner.
  for (double t = 0; t < 30.5; t += 0.25) {
    const eng::Transform& cam = lens->transform();
    for (std::size_t i = 0; i < spinners.size(); ++i) {
      // Turns the offset into the camera's own axes, where -Z is forward. The test on d.z drops
      // points behind the lens, and the two angles are then compared with the half angles of the
      // picture. The spinner's origin stands for the whole spinner.
      const eng::Vec3 d =
          glm::inverse(cam.rotation()) * (spinners[i]->transform().position() - cam.position());
      if (d.z < 0 && std::abs(std::atan2(d.x, -d.z)) < half_h &&
          std::abs(std::atan2(d.y, -d.z)) < half_v)
        seen[i] = true;
    }
    h->advance(0.25);
  }
  for (std::size_t i = 0; i < spinners.size(); ++i)
    EXPECT_TRUE(seen[i]) << spinners[i]->object().name() << " never in the orbit's picture";
}

}  // namespace
