// The menu controller: the panel machine of the menu scene, the sound switch, the showroom with
// its purchases, the coin button and the twenty level buttons.
//
// Every object field is wired by the scene builder (src/scenes/menu_scene.cpp); the code never
// looks objects up. The controller sits on an object that stays active for the whole scene, so
// its timed sequences (notices, loading) are never cut short by a panel switch.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine.h"

namespace veh {
class OrbitCamera;
}

class mainmanu : public eng::Component {
 public:
  // Game-wide state.
  static bool forsound;
  static std::int32_t formode;  // modes::none, pickup or parking (state/modes.h)
  static std::int32_t pk_levelno;
  static std::int32_t pr_levelno;
  static std::int32_t reward_coins_count;

  // Scene references and showroom state, in this order.
  eng::GameObject* mainmnau_panel = nullptr;
  eng::GameObject* exit_panel = nullptr;
  eng::GameObject* mode_panel = nullptr;
  eng::GameObject* pick_level = nullptr;
  eng::GameObject* parking_level = nullptr;
  eng::GameObject* loading_panel = nullptr;
  eng::GameObject* onbtn = nullptr;   // sound-on button, shown while sound is off
  eng::GameObject* offbtn = nullptr;  // sound-off button, shown while sound is on
  eng::AudioSource* btnclickl = nullptr;
  std::int32_t busno = 1;
  eng::GameObject* bus_selection_panel = nullptr;
  eng::Material* busmaterial = nullptr;
  eng::Texture* t1 = nullptr;
  eng::Texture* t2 = nullptr;
  eng::Texture* t3 = nullptr;
  eng::Texture* t4 = nullptr;
  eng::GameObject* leftbtn = nullptr;
  eng::GameObject* rightbtn = nullptr;
  eng::GameObject* selectbtn = nullptr;
  eng::GameObject* buybtn = nullptr;
  eng::GameObject* lockimg = nullptr;
  eng::GameObject* enoughcashimg = nullptr;
  eng::GameObject* purchasimg = nullptr;
  eng::AudioSource* enoughcash_sound = nullptr;
  eng::AudioSource* purchas_sound = nullptr;
  eng::Text* coinstext = nullptr;
  eng::Text* price_txt = nullptr;
  veh::OrbitCamera* rcccam = nullptr;

  // Engine notifications: scene start and per-frame work.
  void Start() override;
  void Update() override;

  // Panel transitions.
  void maintoexit();
  void exittomain();
  void maintobus();
  void bustomain();
  void bustomod();
  void modtobus();
  void modetopick();
  void picktomode();
  void modetoparking();
  void parkingtomode();

  // Sound switch.
  void soundoff();
  void soundon();

  // Other buttons.
  void quitgame();
  void Rate_Us();
  void PrivacyPolicy();
  void reward_coins();

  // Showroom.
  void righttbtn();
  void lefttbtn();
  void buyy();

  // Level buttons.
  void pk_level1();
  void pk_level2();
  void pk_level3();
  void pk_level4();
  void pk_level5();
  void pk_level6();
  void pk_level7();
  void pk_level8();
  void pk_level9();
  void pk_level10();
  void parking_level1();
  void parking_level2();
  void parking_level3();
  void parking_level4();
  void parking_level5();
  void parking_level6();
  void parking_level7();
  void parking_level8();
  void parking_level9();
  void parking_level10();

  // The level buttons as a table, level k + 1 at index k (for the scene builder's button loop).
  using Operation = void (mainmanu::*)();
  static const std::array<Operation, 10> pk_level_ops;
  static const std::array<Operation, 10> parking_level_ops;

  // Timed sequences.
  eng::Sequence loadpurched();
  eng::Sequence loadsorry();
  eng::Sequence loadlevel();

 private:
  // What every level button does, with its own mode and number.
  void choose_level(bool pickup, std::int32_t level);
  void click();
  void set_volume_from_switch();
  void reset_showroom_camera();
  void open_setting_url(bool store_page);
};
