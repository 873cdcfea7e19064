// The level controller, on the bus. One component serves the whole driving level: staging at
// scene start, the cockpit buttons, the per-step supervision, the bus's contacts and the outcome
// and transition sequences. Its code is split by concern:
//   gameplay_staging.cpp     scene start and Method1
//   gameplay_cockpit.cpp     cockpit buttons, loadeng, loaddoor
//   gameplay_supervision.cpp the physics step and loadgear
//   gameplay_triggers.cpp    trigger zones and tagged obstacles
//   gameplay_outcome.cpp     end sequences, transitions, pause and resume
//   gameplay.cpp             the operation table and small shared helpers
// Every reference below is wired by the scene builder; the code only reads them (f and ff are
// filled at scene start). A missing reference is skipped, never dereferenced.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/vehicle.h"

class gameplay : public eng::Component {
 public:
  // Values of `door`.
  static constexpr std::int32_t door_staged = 0;   // no stop reached yet
  static constexpr std::int32_t door_cycled = 1;   // a door cycle has run to its end
  static constexpr std::int32_t door_at_stop = 2;  // in a stop zone: the next cycle boards

  // Instance fields, in declaration order.
  veh::VehicleController* strt = nullptr;
  veh::VehicleController* geaar = nullptr;
  veh::VehicleController* carspeed = nullptr;
  veh::VehicleController* trb = nullptr;
  eng::AudioSource* busstart = nullptr;
  eng::AudioSource* turnleft_sound = nullptr;
  eng::AudioSource* turnright_sound = nullptr;
  eng::AudioSource* beep_sound = nullptr;
  eng::AudioSource* button_click = nullptr;
  eng::AudioSource* anu = nullptr;
  eng::AudioSource* horn_sound = nullptr;
  eng::AudioSource* please = nullptr;
  eng::AudioSource* chair_sound = nullptr;
  eng::AudioSource* brake = nullptr;
  eng::GameObject* door_sound = nullptr;
  eng::GameObject* gear_sound = nullptr;
  eng::GameObject* arrive_sound = nullptr;
  eng::GameObject* left_ind_light = nullptr;
  eng::GameObject* right_ind_light = nullptr;
  eng::GameObject* ind_sound = nullptr;
  eng::GameObject* start_button = nullptr;
  eng::GameObject* rc_camera = nullptr;
  eng::GameObject* in_camera = nullptr;
  eng::GameObject* start_button2 = nullptr;
  eng::GameObject* city = nullptr;
  eng::Animator* anim = nullptr;
  eng::GameObject* pausepanel = nullptr;
  eng::GameObject* pk_cmpltpanel = nullptr;
  eng::GameObject* pr_failpanel = nullptr;
  eng::GameObject* pr_cmpltpanel = nullptr;
  eng::GameObject* pk_level1 = nullptr;
  eng::GameObject* pk_level2 = nullptr;
  eng::GameObject* pk_level3 = nullptr;
  eng::GameObject* pk_level4 = nullptr;
  eng::GameObject* pk_level5 = nullptr;
  eng::GameObject* pk_level6 = nullptr;
  eng::GameObject* pk_level7 = nullptr;
  eng::GameObject* pk_level8 = nullptr;
  eng::GameObject* pk_level9 = nullptr;
  eng::GameObject* pk_level10 = nullptr;
  eng::GameObject* pr_level1 = nullptr;
  eng::GameObject* pr_level2 = nullptr;
  eng::GameObject* pr_level3 = nullptr;
  eng::GameObject* pr_level4 = nullptr;
  eng::GameObject* pr_level5 = nullptr;
  eng::GameObject* pr_level6 = nullptr;
  eng::GameObject* pr_level7 = nullptr;
  eng::GameObject* pr_level8 = nullptr;
  eng::GameObject* pr_level9 = nullptr;
  eng::GameObject* pr_level10 = nullptr;
  eng::GameObject* door_camera = nullptr;
  eng::GameObject* way_p = nullptr;
  eng::GameObject* drive_safe_sound = nullptr;
  eng::GameObject* please_door_sound = nullptr;
  eng::GameObject* last_camera = nullptr;
  eng::GameObject* head_light = nullptr;
  eng::GameObject* door_button = nullptr;
  eng::GameObject* alarm_sound = nullptr;
  std::int32_t door = 0;
  std::int32_t fail_count = 0;
  eng::Text* fail_txt = nullptr;
  eng::Text* levelno_txt = nullptr;
  eng::Material* floor_mat = nullptr;
  eng::Texture* ftexture1 = nullptr;
  eng::Texture* ftexture2 = nullptr;
  eng::Texture* ftexture3 = nullptr;
  eng::Texture* ftexture4 = nullptr;
  eng::GameObject* canGroup = nullptr;
  eng::GameObject* chance_img = nullptr;
  eng::GameObject* reverse_sound = nullptr;
  eng::GameObject* parkingend_sound = nullptr;
  eng::Button* bt = nullptr;
  eng::Button* cam_bt = nullptr;
  eng::Button* born_bt = nullptr;
  eng::Button* Door_Buttonnn = nullptr;
  eng::GameObject* arrow_start = nullptr;
  eng::GameObject* arrow_door = nullptr;
  eng::GameObject* camm = nullptr;
  eng::GameObject* cammm = nullptr;
  eng::GameObject* particals = nullptr;
  eng::GameObject* fire_works = nullptr;
  eng::GameObject* canvs = nullptr;
  eng::Camera* f = nullptr;
  eng::Camera* ff = nullptr;
  eng::GameObject* sp1 = nullptr;
  eng::GameObject* sp2 = nullptr;
  eng::GameObject* sp3 = nullptr;
  eng::GameObject* sp4 = nullptr;
  eng::GameObject* sp5 = nullptr;
  eng::GameObject* sp6 = nullptr;
  eng::GameObject* sp7 = nullptr;
  eng::GameObject* sp8 = nullptr;
  eng::GameObject* sp9 = nullptr;
  eng::GameObject* sp10 = nullptr;
  eng::GameObject* sp11 = nullptr;
  eng::GameObject* sp12 = nullptr;
  eng::GameObject* myplayer = nullptr;
  eng::GameObject* lft_ind_light = nullptr;
  eng::GameObject* rght_ind_light = nullptr;
  eng::GameObject* seat_belt_button = nullptr;
  eng::GameObject* seat_belt_sound = nullptr;
  eng::GameObject* mirror_button = nullptr;
  std::int32_t belt_count = 0;
  eng::GameObject* cam_cube = nullptr;
  eng::GameObject* re = nullptr;
  eng::GameObject* parking_m = nullptr;
  eng::GameObject* m_env = nullptr;
  eng::GameObject* new_env = nullptr;
  eng::GameObject* car2 = nullptr;
  eng::GameObject* motor_cars = nullptr;
  eng::GameObject* motor_cars2 = nullptr;
  eng::GameObject* floor_cube = nullptr;
  eng::GameObject* stooop = nullptr;
  veh::Pedal* b1 = nullptr;
  veh::Pedal* b2 = nullptr;
  hap::Haptics* sb = nullptr;
  veh::GearSelector* g = nullptr;
  eng::Image* img = nullptr;
  eng::Texture* s1 = nullptr;
  eng::Texture* s2 = nullptr;
  eng::Texture* s3 = nullptr;
  eng::GameObject* loading_pnl = nullptr;

  // Game-wide state.
  static std::int32_t ad_count;

  // Engine notifications.
  void Start() override;        // staging
  void FixedUpdate() override;  // drive supervision
  void OnTriggerEnter(eng::GameObject& other) override;
  void OnTriggerExit(eng::GameObject& other) override;
  void OnCollisionEnter(eng::GameObject& other) override;
  void OnApplicationPause(bool paused) override;  // a level in play pauses when the app goes away

  // Staging.
  void Method1();

  // Cockpit buttons.
  void startbus();
  void seat();
  void horndown();
  void hornup();
  void leftind();
  void rightind();
  void headlights();
  void mirror();
  void switchcamera();
  void controlchange();
  void breek();
  void re_born();
  void annucement();
  void dooranimation();

  // Panel buttons.
  void pk_nxtlevel();
  void pr_nxtlevel();
  void restart();
  void gametomain();
  void pause();
  void resume();

  // Timed sequences, each returned new.
  eng::Sequence loadeng();
  // The door cycle: kDoorSeconds of door animation, then at a stop kBoardingSeconds more before
  // the bus is free (the boarding clock shows their sum).
  static constexpr double kDoorSeconds = 2.0, kBoardingSeconds = 13.0;
  eng::Sequence loaddoor();
  eng::Sequence loadgear();
  eng::Sequence loadpick_last();
  eng::Sequence loadparking_last();
  eng::Sequence loadparking_fail();
  eng::Sequence loadpknxt();
  eng::Sequence loadprnxt();
  eng::Sequence loadrestart();
  eng::Sequence loadmain();

  // The button-bound operations by name, listed once (the scene binds its buttons from it).
  using Operation = void (gameplay::*)();
  struct NamedOperation {
    std::string_view name;
    Operation run;
  };
  static std::span<const NamedOperation> operations();
  static Operation operation(std::string_view name);  // nullptr when unknown

 private:
  struct Triggers;  // the tag tables of the contacts (gameplay_triggers.cpp)
  // Zone and obstacle handlers, picked by tag from the tables in gameplay_triggers.cpp.
  void on_turnleft(eng::GameObject& zone);
  void on_turnright(eng::GameObject& zone);
  void on_mcars(eng::GameObject& zone);
  void on_pbus(eng::GameObject& zone);
  void on_arrive(eng::GameObject& zone);
  void on_arrow(eng::GameObject& zone);
  void on_cityhide(eng::GameObject& zone);
  void on_cammcube(eng::GameObject& zone);
  void on_cityshow(eng::GameObject& zone);
  void on_start_parking(eng::GameObject& zone);
  void on_parkingpark(eng::GameObject& zone);
  void on_reset_zone(eng::GameObject& zone);
  void on_parkingfail(eng::GameObject& obstacle);
  void on_plz(eng::GameObject& obstacle);

  // Shared helpers (gameplay.cpp).
  eng::RigidBody* bus_body() const;
  void set_bus_kinematic(bool frozen);
  void set_far_clip(float distance);
  void release_pedals();
  void switch_turbo_off();
  void heavy_haptic();
  void apply_sound_setting();
  void request_interstitial();
  void set_sprite(eng::Texture* sprite);
  void start_transition(eng::Sequence loader, bool freeze_bus);
  int read_key(const char* key);
  void write_key(const char* key, int value);
  static void show(eng::GameObject* obj) {
    if (obj) obj->set_active(true);
  }
  static void hide(eng::GameObject* obj) {
    if (obj) obj->set_active(false);
  }
  static void set_shown(eng::GameObject* obj, bool on) {
    if (obj) obj->set_active(on);
  }
  static void play(eng::AudioSource* s) {
    if (s) s->play();
  }
  static void stop(eng::AudioSource* s) {
    if (s) s->stop();
  }
  static void place_at(eng::GameObject* who, const eng::GameObject* where);
};
