// Scene start of the level controller and Method1: the chosen level's set piece, environment
// variant and camera range.
#include <array>
#include <string>
#include <vector>

#include "ads/GoogleAdMobController.h"
#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "state/keys.h"
#include "state/modes.h"

namespace {

using ObjectField = eng::GameObject* gameplay::*;

// One change of a pick-up level row: show or hide an object, or set the far clip of both cameras.
struct StageStep {
  // Hide and Show read `object`, FarClip reads `far_clip`; the field a step doesn't use keeps its
  // default.
  enum Kind { Hide, Show, FarClip } kind;
  ObjectField object = nullptr;
  float far_clip = 0.0f;
};

StageStep off(ObjectField o) {
  return {StageStep::Hide, o};
}
StageStep on(ObjectField o) {
  return {StageStep::Show, o};
}
StageStep clip(float d) {
  return {StageStep::FarClip, nullptr, d};
}

// Pick-up levels 1..10: the changes in order, before the set piece is activated.
const std::array<std::vector<StageStep>, 10>& pickup_rows() {
  // Built on the first call and shared after that. The row of level n is at index n - 1; the empty
  // rows, levels 3 and 9, leave the scene as it was loaded.
  static const std::array<std::vector<StageStep>, 10> rows{{
      {off(&gameplay::m_env)},
      {off(&gameplay::m_env), on(&gameplay::new_env)},
      {},
      {off(&gameplay::m_env), off(&gameplay::car2), on(&gameplay::new_env)},
      {off(&gameplay::m_env)},
      {clip(150), on(&gameplay::motor_cars2), on(&gameplay::new_env), off(&gameplay::m_env),
       off(&gameplay::car2)},
      {off(&gameplay::m_env)},
      {off(&gameplay::city), clip(90)},
      {},
      {off(&gameplay::city), off(&gameplay::floor_cube), clip(90)},
  }};
  return rows;
}

// Entry i belongs to level i + 1. Method1 shows one of these and hides none, so the others have to
// be inactive already when the scene loads.
constexpr std::array<ObjectField, 10> kPickupSetPieces{
    &gameplay::pk_level1, &gameplay::pk_level2, &gameplay::pk_level3, &gameplay::pk_level4,
    &gameplay::pk_level5, &gameplay::pk_level6, &gameplay::pk_level7, &gameplay::pk_level8,
    &gameplay::pk_level9, &gameplay::pk_level10};

constexpr std::array<ObjectField, 10> kParkingSetPieces{
    &gameplay::pr_level1, &gameplay::pr_level2, &gameplay::pr_level3, &gameplay::pr_level4,
    &gameplay::pr_level5, &gameplay::pr_level6, &gameplay::pr_level7, &gameplay::pr_level8,
    &gameplay::pr_level9, &gameplay::pr_level10};

// Ground texture of parking levels 1..10: 1, 5, 9 -> ftexture1; 2, 6, 10 -> 2; 3, 7 -> 3; 4, 8
// -> 4.
constexpr std::array<eng::Texture * gameplay::*, 10> kParkingFloors{
    &gameplay::ftexture1, &gameplay::ftexture2, &gameplay::ftexture3, &gameplay::ftexture4,
    &gameplay::ftexture1, &gameplay::ftexture2, &gameplay::ftexture3, &gameplay::ftexture4,
    &gameplay::ftexture1, &gameplay::ftexture2};

// Guards the `level - 1` index into the ten-entry tables: 0 or 11 fails here and stages nothing.
bool in_levels(int n) {
  return n >= 1 && n <= 10;
}

}  // namespace

void gameplay::Start() {
  auto& e = engine();
  // pause() sets the scale to 0, so the level sets it to 1 itself rather than rely on what the
  // last scene left.
  e.time().time_scale = 1.0;
  ad_count = 1;
  mainmanu::reward_coins_count = 1;
  if (auto* ads = GoogleAdMobController::instance) {
    ads->DestroyBannerAdright();
    ads->RequestAndLoadInterstitialAd();
  }
  // Pick-up levels begin with the door button dead; on_start_parking enables it when the bus
  // reaches a stop.
  if (mainmanu::formode == modes::pickup && Door_Buttonnn) Door_Buttonnn->interactable = false;
  belt_count = 0;
  f = camm ? camm->get<eng::Camera>() : nullptr;
  ff = cammm ? cammm->get<eng::Camera>() : nullptr;
  if (mainmanu::formode == modes::parking) {
    show(chance_img);
    // on_parkingfail counts this down and ends the level at 0, so the third touch is the one that
    // fails.
    fail_count = 3;
  }
  // on_start_parking moves this on to door_at_stop, and the guidance counts a stop as served when
  // it then becomes door_cycled.
  door = door_staged;
  Method1();
  apply_sound_setting();

  write_key(keys::Controlmirror, 0);
  write_key(keys::Controled, 0);
  if (auto* controls = canGroup ? canGroup->get<veh::DrivingControls>() : nullptr)
    controls->select_scheme(2);
  write_key(keys::Controlhead, 0);
  show(arrow_start);
  // FixedUpdate brings up start_button2 at low speed only while this key is 1.
  write_key(keys::Control, 0);
  write_key(keys::Controlleft, 0);
  write_key(keys::Controlright, 0);
  write_key(keys::Controlcam, 0);

  if (mainmanu::formode == modes::parking) {
    if (levelno_txt) levelno_txt->text = std::to_string(mainmanu::pr_levelno);
  } else if (mainmanu::formode == modes::pickup) {
    hide(parking_m);
    if (levelno_txt) levelno_txt->text = std::to_string(mainmanu::pk_levelno);
  }
}

// Chooses by level number, not by formode: pr_levelno is looked at only when pk_levelno is outside
// 1..10. With both out of range nothing is staged.
void gameplay::Method1() {
  if (in_levels(mainmanu::pk_levelno)) {
    const int i = mainmanu::pk_levelno - 1;
    for (const StageStep& step : pickup_rows()[i]) {
      switch (step.kind) {
        case StageStep::Hide:
          hide(this->*step.object);
          break;
        case StageStep::Show:
          show(this->*step.object);
          break;
        case StageStep::FarClip:
          set_far_clip(step.far_clip);
          break;
      }
    }
    // Comes after the row's changes: level 8 hides the city, pulls the far clip in to 90 and then
    // shows pk_level8.
    show(this->*kPickupSetPieces[i]);
  } else if (in_levels(mainmanu::pr_levelno)) {
    const int i = mainmanu::pr_levelno - 1;
    if (floor_mat) floor_mat->set_main_texture(this->*kParkingFloors[i]);
    show(this->*kParkingSetPieces[i]);
  }
}
