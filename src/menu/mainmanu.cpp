// The menu controller's scene start, panel machine, sound switch and the remaining buttons.
#include "menu/mainmanu.h"

#include "ads/GoogleAdMobController.h"
#include "driving/gameplay.h"
#include "menu/web_address.h"
#include "platform/vehicle.h"
#include "state/coins.h"
#include "state/keys.h"
#include "state/modes.h"
#include "state/settings.h"

namespace {
void show(eng::GameObject* obj, bool on) {
  if (obj) obj->set_active(on);
}
}  // namespace

void mainmanu::Start() {
  reward_coins_count = 1;
  busno = 1;
  engine().time().time_scale = 1.0;

  auto& store = engine().store();
  if (store.get_int(keys::first_run) <= 0) {
    // The gift and its mark in one commit, so it is paid exactly once.
    coins::add(store, 300, {{keys::first_run, store.get_int(keys::first_run) + 1}});
  }

  pk_levelno = 0;
  pr_levelno = 0;

  // Back from a drive: the boot scene's requests are used up by now.
  if (gameplay::ad_count == 1) {
    if (auto* ads = GoogleAdMobController::instance) {
      ads->RequestAndLoadInterstitialAd();
      ads->RequestBannerAdright();
    }
  }

  set_volume_from_switch();
}

void mainmanu::click() {
  if (btnclickl) btnclickl->play();
}

void mainmanu::set_volume_from_switch() {
  engine().set_master_volume(forsound ? 0.0f : 1.0f);
}

void mainmanu::reset_showroom_camera() {
  if (rcccam) rcccam->set_orbit_angles(160.0f, 0.01f);
}

// --- panel machine -----------------------------------------------------------------------------
// The order of showing and hiding is kept as listed: ad placements on the panels act on their
// enable and disable.

void mainmanu::maintoexit() {
  click();  // started before the volume drops, so the tap is still heard as it begins
  engine().set_master_volume(0.0f);
  show(exit_panel, true);
  show(mainmnau_panel, false);
}

void mainmanu::exittomain() {
  set_volume_from_switch();
  click();
  show(mainmnau_panel, true);
  show(exit_panel, false);
}

void mainmanu::maintobus() {
  reset_showroom_camera();
  click();
  show(mainmnau_panel, false);
  show(bus_selection_panel, true);
}

void mainmanu::bustomain() {
  click();
  show(bus_selection_panel, false);
  show(mainmnau_panel, true);
}

void mainmanu::bustomod() {
  click();
  show(bus_selection_panel, false);
  show(mode_panel, true);
}

void mainmanu::modtobus() {
  reset_showroom_camera();
  click();
  show(bus_selection_panel, true);
  show(mode_panel, false);
}

void mainmanu::modetopick() {
  click();
  formode = modes::pickup;
  show(mode_panel, false);
  show(pick_level, true);
}

void mainmanu::picktomode() {
  click();
  show(pick_level, false);
  show(mode_panel, true);
}

void mainmanu::modetoparking() {
  click();
  formode = modes::parking;
  show(mode_panel, false);
  show(parking_level, true);
}

void mainmanu::parkingtomode() {
  click();
  show(parking_level, false);
  show(mode_panel, true);
}

// --- sound switch (lasts for the process, not saved) --------------------------------------------

void mainmanu::soundoff() {
  show(onbtn, true);
  show(offbtn, false);
  forsound = true;
  engine().set_master_volume(0.0f);
}

void mainmanu::soundon() {
  show(onbtn, false);
  show(offbtn, true);
  forsound = false;
  engine().set_master_volume(1.0f);
}

// --- other buttons -----------------------------------------------------------------------------

void mainmanu::quitgame() {
  engine().app().quit();
}

void mainmanu::Rate_Us() {
  open_setting_url(true);
}

void mainmanu::PrivacyPolicy() {
  open_setting_url(false);
}

void mainmanu::open_setting_url(bool store_page) {
  const auto* settings = engine().service<GameSettings>();
  if (!settings) return;
  const std::string& url = store_page ? settings->store_page_url : settings->privacy_policy_url;
  // The address comes from a data file: only a web address goes out to the system.
  if (!menu::is_web_address(url)) return;
  engine().app().open_url(url);
}

void mainmanu::reward_coins() {
  reward_coins_count = 2;
  if (auto* ads = GoogleAdMobController::instance) ads->ShowRewardedAd();
}
