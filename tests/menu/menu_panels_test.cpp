// The menu's scene start, panel machine, sound switch and the other buttons, through the real
// scene and its buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/GoogleAdMobController.h"
#include "driving/gameplay.h"
#include "menu/attract_rest.h"
#include "menu/mainmanu.h"
#include "menu_test_util.h"
#include "platform/ui_router.h"
#include "platform/vehicle.h"
#include "props/CameraaaRotatee.h"
#include "props/roratee.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/settings.h"
#include "support/scene_fixture.h"

using menutest::open_menu;
using menutest::press_ok;

namespace {

// The names are those of the scene's objects, spelt as the scene spells them. A panel missing from
// this list would escape expect_only_panel, even if it were shown over another.
const char* const kPanels[] = {"mainmnau_panel", "exit_panel", "bus_selection_panel",
                               "mode_panel",     "pick_level", "parking_level",
                               "loading_panel"};

// Exactly `shown` of the seven panels is active.
void expect_only_panel(bt::Harness& h, const std::string& shown) {
  // The names are compared as text. A misspelt shown matches no panel, so the check fails on the
  // one that is really active, and the streamed name tells which.
  for (const char* p : kPanels) EXPECT_EQ(h.active(p), shown == p) << p;
}

}  // namespace

// Two harnesses on one data directory stand for two launches. The inner scopes end the first
// harness before the second opens the same store, so the later values must have been saved.
TEST(MenuStart, FreshStoreShows300CoinsAndLaterStartsAddNothing) {
  const auto dir = std::filesystem::temp_directory_path() / "menu_first_run_test";
  // A run that was cut short could leave a store whose marker is already 1. The menu would then
  // grant nothing, and the first launch here would not be a first one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    bt::Harness h(menutest::in_dir(dir.string()));
    mainmanu& m = open_menu(h);
    EXPECT_EQ(h.key(keys::coins), 300);
    EXPECT_EQ(h.key(keys::first_run), 1);
    ASSERT_NE(m.coinstext, nullptr);
    EXPECT_EQ(m.coinstext->text, "300");
    open_menu(h);  // back to the menu in the same launch
    EXPECT_EQ(h.key(keys::coins), 300);
  }
  {
    bt::Harness h(menutest::in_dir(dir.string()));  // a later launch
    mainmanu& m = open_menu(h);
    EXPECT_EQ(h.key(keys::coins), 300);
    EXPECT_EQ(h.key(keys::first_run), 1);
    EXPECT_EQ(m.coinstext->text, "300");
  }
  std::filesystem::remove_all(dir);
}

// A marker of 0 or -2 brings 300 coins and goes up by one: 50 coins with marker 0 become 350 with
// marker 1, while -2 becomes -1 and not 1. Markers 1 and 5 change nothing, so having no coins is
// not enough for a grant.
TEST(MenuStart, GrantGoesOnTopOfCoinsAlreadyHeldAndOnlyWhileMarkerIsUnset) {
  struct Case {
    int coins, marker, want_coins, want_marker;
  };
  for (const Case c :
       {Case{50, 0, 350, 1}, Case{0, -2, 300, -1}, Case{70, 1, 70, 1}, Case{0, 5, 0, 5}}) {
    SCOPED_TRACE(testing::Message() << "coins " << c.coins << " c " << c.marker);
    bt::Harness h;
    h.set_key(keys::coins, c.coins);
    h.set_key(keys::first_run, c.marker);
    open_menu(h);
    EXPECT_EQ(h.key(keys::coins), c.want_coins);
    EXPECT_EQ(h.key(keys::first_run), c.want_marker);
  }
}

TEST(MenuStart, ResetsLevelNumbersAndTimeScaleAndKeepsMode) {
  bt::Harness h;
  mainmanu::formode = modes::parking;
  mainmanu::pk_levelno = 4;
  mainmanu::pr_levelno = 9;
  mainmanu::reward_coins_count = 2;
  h.e().time().time_scale = 0.0;
  mainmanu& m = open_menu(h);
  EXPECT_EQ(mainmanu::pk_levelno, 0);
  EXPECT_EQ(mainmanu::pr_levelno, 0);
  EXPECT_EQ(mainmanu::formode, modes::parking);
  EXPECT_EQ(mainmanu::reward_coins_count, 1);
  EXPECT_EQ(h.e().time().time_scale, 1.0);
  EXPECT_EQ(m.busno, 1);
  expect_only_panel(h, "mainmnau_panel");
}

// The rows form one walk and their order matters: press_ok needs a shown button, so each op must
// be reachable from the panel that the row before it left open.
TEST(MenuPanels, EveryTransitionShowsItsTargetAndClicks) {
  bt::Harness h;
  mainmanu& m = open_menu(h);
  struct Step {
    const char* op;
    const char* shown;
  };
  const Step steps[] = {
      {"maintobus", "bus_selection_panel"}, {"bustomain", "mainmnau_panel"},
      {"maintobus", "bus_selection_panel"}, {"bustomod", "mode_panel"},
      {"modtobus", "bus_selection_panel"},  {"bustomod", "mode_panel"},
      {"modetopick", "pick_level"},         {"picktomode", "mode_panel"},
      {"modetoparking", "parking_level"},   {"parkingtomode", "mode_panel"},
      {"modtobus", "bus_selection_panel"},  {"bustomain", "mainmnau_panel"},
      {"maintoexit", "exit_panel"},         {"exittomain", "mainmnau_panel"},
  };
  int clicks = m.btnclickl->play_count();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.op);
    press_ok(h, s.op);
    expect_only_panel(h, s.shown);
    // The expected count rises with each row, so a transition with no click, or with two, fails at
    // its own step.
    EXPECT_EQ(m.btnclickl->play_count(), ++clicks);
  }
}

TEST(MenuPanels, ModeChosenLastWins) {
  bt::Harness h;
  open_menu(h);
  menutest::to_mode(h);
  press_ok(h, "modetopick");
  EXPECT_EQ(mainmanu::formode, modes::pickup);
  press_ok(h, "picktomode");
  press_ok(h, "modetoparking");
  EXPECT_EQ(mainmanu::formode, modes::parking);
}

TEST(MenuPanels, ShowroomResetsCameraOnTheWayIn) {
  bt::Harness h;
  mainmanu& m = open_menu(h);
  ASSERT_NE(m.rcccam, nullptr);
  // These values are far from the reset ones, so 160 and 0.01 can only come from opening the
  // showroom. Horizontal is spoilt again later to cover the way in from the mode panel.
  m.rcccam->horizontal = 20.0f;
  m.rcccam->vertical = 30.0f;
  press_ok(h, "maintobus");
  EXPECT_FLOAT_EQ(m.rcccam->horizontal, 160.0f);
  EXPECT_FLOAT_EQ(m.rcccam->vertical, 0.01f);
  press_ok(h, "bustomod");
  m.rcccam->horizontal = 20.0f;
  press_ok(h, "modtobus");
  EXPECT_FLOAT_EQ(m.rcccam->horizontal, 160.0f);
}

TEST(MenuPanels, EscapeStepsBackLikeTheBackButtons) {
  bt::Harness h;
  open_menu(h);
  menutest::to_levels(h, true);
  const char* const back_to[] = {"mode_panel", "bus_selection_panel", "mainmnau_panel",
                                 "exit_panel", "mainmnau_panel"};
  for (const char* shown : back_to) {
    h.e().ui().press_back();
    h.frames(1);
    expect_only_panel(h, shown);
  }
}

// The exit panel is silent in both rows. With the sound on, going back restores volume 1; with it
// switched off, going back must leave 0, or the exit panel would undo the player's choice.
TEST(MenuSound, ExitPanelVolumeRules) {
  struct Case {
    bool sound_off;
    float on_exit_panel, after_back;
  };
  for (const Case c : {Case{false, 0.0f, 1.0f}, Case{true, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.sound_off ? "sound off" : "sound on");
    bt::Harness h;
    mainmanu& m = open_menu(h);
    if (c.sound_off) press_ok(h, "soundoff");
    const int clicks = m.btnclickl->play_count();
    press_ok(h, "maintoexit");
    EXPECT_EQ(m.btnclickl->play_count(), clicks + 1);
    EXPECT_EQ(h.e().master_volume(), c.on_exit_panel);
    press_ok(h, "exittomain");
    EXPECT_EQ(h.e().master_volume(), c.after_back);
  }
}

// The battery saver is stored (unlike the sound switch): a finger on it flips "fps30", which the
// window reads every frame, and the button says how it stands, also after a restart.
TEST(MenuBatterySaver, APressFlipsTheStoredSwitchAndTheButtonSaysSo) {
  const auto dir = std::filesystem::temp_directory_path() / "menu_battery_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Reads the caption from the button's first child, which must exist because front() requires
  // one. A missing button or text gives a placeholder, so the comparison fails with a readable
  // message.
  auto label = [](bt::Harness& h) {
    const eng::GameObject* b = h.obj("battery_saver");
    const eng::Text* t = b ? b->children().front()->get<eng::Text>() : nullptr;
    return t ? t->text : std::string("(no label)");
  };
  {
    bt::Harness h(menutest::in_dir(dir.string()));
    open_menu(h);
    ASSERT_TRUE(h.active("battery_saver"));
    EXPECT_EQ(label(h), "30 fps: Off");
    press_ok(h, "fps30");
    EXPECT_EQ(h.key(keys::fps30), 1);
    EXPECT_EQ(label(h), "30 fps: On");
    press_ok(h, "maintobus");
    EXPECT_FALSE(h.active("battery_saver")) << "only on the main panel";
  }
  {
    bt::Harness h(menutest::in_dir(dir.string()));
    open_menu(h);
    EXPECT_EQ(label(h), "30 fps: On") << "restarted";
    press_ok(h, "fps30");
    EXPECT_EQ(h.key(keys::fps30), 0);
    EXPECT_EQ(label(h), "30 fps: Off");
  }
  std::filesystem::remove_all(dir);
}

// forsound is static, so it carries over a reload of the menu. One button of the pair is shown at
// a time: offbtn while there is sound, onbtn while there is none.
TEST(MenuSound, SwitchShowsThePairAndLastsForTheProcessOnly) {
  const auto dir = std::filesystem::temp_directory_path() / "menu_sound_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    bt::Harness h(menutest::in_dir(dir.string()));
    mainmanu& m = open_menu(h);
    EXPECT_TRUE(h.active("offbtn"));
    EXPECT_FALSE(h.active("onbtn"));
    const int clicks = m.btnclickl->play_count();
    press_ok(h, "soundoff");
    EXPECT_TRUE(mainmanu::forsound);
    EXPECT_EQ(h.e().master_volume(), 0.0f);
    EXPECT_TRUE(h.active("onbtn"));
    EXPECT_FALSE(h.active("offbtn"));
    EXPECT_EQ(m.btnclickl->play_count(), clicks);  // the switch makes no click

    open_menu(h);  // back from a drive with sound off: still silent, pair still says off
    EXPECT_EQ(h.e().master_volume(), 0.0f);
    EXPECT_TRUE(h.active("onbtn"));
    EXPECT_FALSE(h.active("offbtn"));

    press_ok(h, "soundon");
    EXPECT_FALSE(mainmanu::forsound);
    EXPECT_EQ(h.e().master_volume(), 1.0f);
    // The sound is left off on purpose. If the switch were stored, the next harness would start
    // silent, which is what the second scope rules out.
    press_ok(h, "soundoff");
  }
  {
    bt::Harness h(menutest::in_dir(dir.string()));  // restarted: sound is on again
    open_menu(h);
    EXPECT_FALSE(mainmanu::forsound);
    EXPECT_EQ(h.e().master_volume(), 1.0f);
    EXPECT_TRUE(h.active("offbtn"));
  }
  std::filesystem::remove_all(dir);
}

TEST(MenuButtons, QuitAsksTheAppToQuit) {
  bt::Harness h;
  open_menu(h);
  press_ok(h, "maintoexit");
  EXPECT_FALSE(h.e().app().quit_requested);
  press_ok(h, "quitgame");
  EXPECT_TRUE(h.e().app().quit_requested);
}

// The two addresses differ and privacy is pressed first, so the recorded order proves which button
// opened which page.
TEST(MenuButtons, RateOpensTheStorePageAndPrivacyThePolicy) {
  bt::Harness h;
  GameSettings settings;
  settings.store_page_url = "https://store.example.com/city-bus";
  settings.privacy_policy_url = "https://example.com/privacy";
  h.e().provide<GameSettings>(&settings);
  open_menu(h);
  press_ok(h, "PrivacyPolicy");
  press_ok(h, "Rate_Us");
  EXPECT_EQ(h.app().opened_urls,
            (std::vector<std::string>{settings.privacy_policy_url, settings.store_page_url}));
}

// Both buttons get the same address, so a good one is opened twice and a refused one not at all.
// The upper-case row must reach the app with its spelling unchanged. The refused rows cover other
// schemes, spaces inside, a missing host and an empty address.
TEST(MenuButtons, LinksOpenOnlyWebAddressesFromTheSettings) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://play.example.com/store/apps/details?id=city.bus", true},
      {"http://example.com/privacy", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/a; rm -rf ~", false},
      {"https://", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    bt::Harness h;
    GameSettings settings;
    settings.store_page_url = c.url;
    settings.privacy_policy_url = c.url;
    h.e().provide<GameSettings>(&settings);
    open_menu(h);
    press_ok(h, "Rate_Us");
    press_ok(h, "PrivacyPolicy");
    const auto& opened = h.app().opened_urls;
    if (c.opened) {
      EXPECT_EQ(opened, (std::vector<std::string>{c.url, c.url}));
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
}

// Requests are counted through log lines. The counts after boot and the first menu are the
// baseline; with ad_count at 1 the next menu adds one of each, so interstitials go from 1 to 2 and
// banners from 2 to 3.
TEST(MenuAds, FirstMenuAsksNothingAndAMenuAfterADriveAsksForInterstitialAndBanner) {
  bt::Harness h;
  h.boot();
  h.advance(3.2);  // the boot scene hands over to the menu
  ASSERT_EQ(h.e().scenes().active_name(), "mainmanu");
  const int interstitials = h.log().count("Requesting Interstitial ad.");
  const int banners = h.log().count("Requesting Banner ad.");
  EXPECT_EQ(interstitials, 1);  // the boot scene's only
  EXPECT_EQ(banners, 2);

  gameplay::ad_count = 1;  // as if a driving scene had been played
  open_menu(h);
  EXPECT_EQ(h.log().count("Requesting Interstitial ad."), interstitials + 1);
  EXPECT_EQ(h.log().count("Requesting Banner ad."), banners + 1);
}

// The press moves reward_coins_count from 1 to 2, and the payout sets it back to 1. Coins run 300,
// 800, 1300 over two presses, and the extra 12 seconds between them must pay nothing.
TEST(MenuAds, CoinButtonGivesFiveHundredOncePerEarnedReward) {
  bt::Harness h;
  h.boot();
  h.advance(3.5);  // menu shown, the boot scene's rewarded ad loaded
  mainmanu& m = menutest::menu(h);
  ASSERT_EQ(h.key(keys::coins), 300);

  press_ok(h, "reward_coins");
  EXPECT_EQ(mainmanu::reward_coins_count, 2);
  h.advance(12);  // the ad's countdown runs out and the reward is reported
  EXPECT_EQ(h.key(keys::coins), 800);
  EXPECT_EQ(mainmanu::reward_coins_count, 1);
  EXPECT_EQ(m.coinstext->text, "800");
  EXPECT_EQ(GoogleAdMobController::r_count, 1);  // a menu reward never reaches a toll booth
  h.advance(12);
  EXPECT_EQ(h.key(keys::coins), 800);

  // The menu asked for a fresh rewarded ad on its own; the next watch pays again.
  EXPECT_FALSE(GoogleAdMobController::need_request);
  press_ok(h, "reward_coins");
  h.advance(12);
  EXPECT_EQ(h.key(keys::coins), 1300);
}

// The press moves the count to 2 even though no ad is ready, and no reward follows to set it back.
// The next menu start does that, while the coins stay at the first run's 300.
TEST(MenuAds, CoinButtonWithNoAdReadyShowsNothingAndPaysNothing) {
  bt::Harness h(menutest::offline());
  h.boot();
  h.advance(3.5);
  press_ok(h, "reward_coins");
  h.advance(12);
  EXPECT_EQ(h.key(keys::coins), 300);
  EXPECT_EQ(mainmanu::reward_coins_count, 2);  // until the next scene start
  open_menu(h);
  EXPECT_EQ(mainmanu::reward_coins_count, 1);
}

// Each source must carry the expected clip name, and a wav of that name must exist under the
// assets' sounds. A renamed or missing file thus fails here.
TEST(MenuScene, SoundsPlayTheGameClips) {
  bt::Harness h;
  mainmanu& m = open_menu(h);
  const std::pair<eng::AudioSource*, const char*> sounds[] = {
      {m.btnclickl, "click"}, {m.enoughcash_sound, "no_coins"}, {m.purchas_sound, "purchase"}};
  for (const auto& [source, clip] : sounds) {
    ASSERT_NE(source, nullptr) << clip;
    EXPECT_EQ(source->clip, clip);
    EXPECT_TRUE(
        std::filesystem::exists(h.e().assets().path(std::string("sounds/") + clip + ".wav")))
        << clip;
  }
}

namespace {

// The orbit's view and the turning props, as a fingerprint of what the menu shows.
std::vector<eng::Quat> menu_motion(bt::Harness& h) {
  std::vector<eng::Quat> q;
  for (const auto* s : h.e().find_components<roratee>(true))
    q.push_back(s->object().transform().local_rotation);
  for (const auto* c : h.e().find_components<CameraaaRotatee>(true))
    q.push_back(c->object().transform().rotation());
  return q;
}

// The orbit's heading about its centre, degrees in [0, 360).
float orbit_heading(bt::Harness& h) {
  const auto* c = h.e().find_components<CameraaaRotatee>(true).front();
  const eng::Vec3 d = c->object().transform().position() - c->point;
  return std::fmod(glm::degrees(std::atan2(d.x, d.z)) + 360.0f, 360.0f);
}

// Degrees the orbit turned from `from` to `to` (the positive way round).
float turned(float from, float to) {
  return std::fmod(to - from + 360.0f, 360.0f);
}

// The showroom follows the design: the orbit goes round once in 30 s and, without the battery
// saver, never stops by itself, however long the menu is left untouched.
TEST(MenuAttractMotion, OneCircleIn30SecondsAndNeverStopsWithoutTheSaver) {
  bt::Harness h;
  open_menu(h);
  const auto* rest = h.e().find_components<menu::AttractRest>().front();
  ASSERT_GE(menu_motion(h).size(), 2u) << "the orbit and the spinners are found";
  const float start = orbit_heading(h);
  h.advance(7.5);
  EXPECT_NEAR(turned(start, orbit_heading(h)), 90.0f, 1.0f) << "a quarter circle in 7.5 s";
  h.advance(22.5);
  const float round = turned(start, orbit_heading(h));
  EXPECT_LT(std::min(round, 360.0f - round), 1.0f) << "back where it began after 30 s";
  // Minutes later, untouched: still turning at the same rate, spinners too.
  h.advance(120.0);
  EXPECT_FALSE(rest->at_rest());
  const float at = orbit_heading(h);
  h.advance(5.0);
  EXPECT_NEAR(turned(at, orbit_heading(h)), 60.0f, 1.0f) << "12 degrees a second";
  const auto before = menu_motion(h);
  h.advance(1.0);  // not a whole turn of any spinner
  const auto after = menu_motion(h);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(after[i], before[i]) << "mover " << i;
}

// With the battery saver on, the player's choice, the motion winds down 15 s after the last
// touch and the picture stands still (so nothing is drawn); a touch sets it going again, and so
// does switching the saver off.
TEST(MenuAttractMotion, WithTheSaverItRestsWhenUntouchedAndATouchRestartsIt) {
  bt::Harness h;
  h.e().store().set_int(keys::fps30, 1);
  open_menu(h);
  const auto* rest = h.e().find_components<menu::AttractRest>().front();
  ASSERT_FALSE(rest->at_rest());
  auto before = menu_motion(h);
  h.advance(1.0);
  EXPECT_NE(menu_motion(h), before) << "moving while freshly shown";
  h.advance(12.0);
  EXPECT_FALSE(rest->at_rest()) << "still moving 13 s after the last touch";
  h.advance(5.5);
  EXPECT_TRUE(rest->at_rest());
  before = menu_motion(h);
  h.advance(3.0);
  EXPECT_EQ(menu_motion(h), before) << "still at rest";
  h.e().ui().pointer_down(7, {1100, 400});  // the showroom, not a button
  h.e().ui().pointer_up(7, {1100, 400});
  h.advance(0.5);
  EXPECT_FALSE(rest->at_rest());
  EXPECT_NE(menu_motion(h), before) << "moving again after a touch";
  h.advance(20.0);
  ASSERT_TRUE(rest->at_rest());
  h.e().store().set_int(keys::fps30, 0);
  before = menu_motion(h);
  h.advance(0.5);
  EXPECT_FALSE(rest->at_rest()) << "the saver switched off";
  EXPECT_NE(menu_motion(h), before);
}

}  // namespace
