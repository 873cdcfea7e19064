// How a level ends and is left: the three end sequences, next level, restart, main menu, pause
// and resume. Every wait is game time, so a pause stretches an end scene.
#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "state/loading.h"
#include "state/modes.h"

namespace {

// From the press: the interstitial shows after the first wait, the scene changes after both.
constexpr double kToInterstitial = 5.0;
constexpr double kToSceneChange = 2.0;

// The level a loading panel leads to (0: the menu), so the renderer prepares its lighting while
// the panel shows.
void announce(eng::Engine& e, std::int32_t level) {
  e.render_settings().night_ahead = modes::by_night(mainmanu::formode, level);
}

// The level after `level`, or 0 where the last one leads back to the menu.
std::int32_t next_of(std::int32_t level) {
  return level < 10 ? level + 1 : 0;
}

}  // namespace

eng::Sequence gameplay::loadpick_last() {
  hide(rc_camera);
  hide(in_camera);
  show(last_camera);
  show(fire_works);
  co_await eng::seconds(6);
  engine().set_master_volume(0.0f);
  show(pk_cmpltpanel);
  show(canvs);
}

eng::Sequence gameplay::loadparking_last() {
  show(parkingend_sound);
  co_await eng::seconds(6);
  engine().set_master_volume(0.0f);
  show(pr_cmpltpanel);
  show(canvs);
}

eng::Sequence gameplay::loadparking_fail() {
  co_await eng::seconds(4);
  engine().set_master_volume(0.0f);
  show(pr_failpanel);
}

void gameplay::pk_nxtlevel() {
  announce(engine(), next_of(mainmanu::pk_levelno));
  start_transition(loadpknxt(), false);
}

void gameplay::pr_nxtlevel() {
  announce(engine(), next_of(mainmanu::pr_levelno));
  start_transition(loadprnxt(), false);
}

void gameplay::restart() {
  announce(engine(),
           mainmanu::formode == modes::pickup ? mainmanu::pk_levelno : mainmanu::pr_levelno);
  start_transition(loadrestart(), true);
}

void gameplay::gametomain() {
  announce(engine(), 0);  // the menu's showroom is lit by day
  start_transition(loadmain(), true);
}

void gameplay::pause() {
  engine().set_master_volume(0.0f);
  engine().time().time_scale = 0.0;
  show(pausepanel);
}

// Leaving the app mid-level pauses it, as the pause button would: the player comes back to the
// pause panel, not to a bus that drove on. A level that is over, loading or paused already stays
// as it is, and so does one whose pause panel could not be seen (the arrival scene hides the
// level's UI): a paused game with no visible way on would trap the player.
void gameplay::OnApplicationPause(bool paused) {
  auto up = [](const eng::GameObject* o) { return o && o->active_self(); };
  if (!paused || engine().time().time_scale == 0.0 || !pausepanel || up(pausepanel) ||
      up(loading_pnl) || up(pk_cmpltpanel) || up(pr_cmpltpanel) || up(pr_failpanel))
    return;
  if (const eng::GameObject* holder = pausepanel->parent();
      holder && !holder->active_in_hierarchy())
    return;
  pause();
}

void gameplay::resume() {
  apply_sound_setting();
  engine().time().time_scale = 1.0;
  hide(pausepanel);
}

// The level number is tested when the scene changes, seven seconds after the button.
eng::Sequence gameplay::loadpknxt() {
  return loading_sequence(kToInterstitial, kToSceneChange, [this] {
    if (mainmanu::pk_levelno < 10) {
      ++mainmanu::pk_levelno;
      engine().scenes().reload();
    } else {
      engine().scenes().load("mainmanu");
    }
  });
}

eng::Sequence gameplay::loadprnxt() {
  return loading_sequence(kToInterstitial, kToSceneChange, [this] {
    if (mainmanu::pr_levelno < 10) {
      ++mainmanu::pr_levelno;
      engine().scenes().reload();
    } else {
      engine().scenes().load("mainmanu");
    }
  });
}

eng::Sequence gameplay::loadrestart() {
  return loading_sequence(kToInterstitial, kToSceneChange, [this] { engine().scenes().reload(); });
}

eng::Sequence gameplay::loadmain() {
  return loading_sequence(kToInterstitial, kToSceneChange,
                          [this] { engine().scenes().load("mainmanu"); });
}
