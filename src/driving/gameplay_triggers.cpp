// The bus's contacts: trigger zones and tagged obstacles of the route, by tag.
#include <cstddef>
#include <string_view>

#include "driving/gameplay.h"
#include "driving/zone_tags.h"
#include "menu/mainmanu.h"

namespace {

using Handler = void (gameplay::*)(eng::GameObject&);

// Pairs a tag with a member function, so a new zone needs a table row and a handler but no change
// to the dispatch.
struct TagHandler {
  std::string_view tag;
  Handler handler;
};

// Runs at compile time through the static_assert below: a misspelt tag breaks the build instead of
// leaving a zone that silently does nothing.
template <std::size_t N>
constexpr bool all_level_tags(const TagHandler (&table)[N]) {
  for (const auto& h : table)
    if (!driving::is_zone_tag(h.tag)) return false;
  return true;
}

// Returns nullptr for a tag not in the table, which the callers take as nothing to do. The first
// match wins if a tag is listed twice.
template <std::size_t N>
Handler handler_for(const TagHandler (&table)[N], std::string_view tag) {
  for (const auto& h : table)
    if (h.tag == tag) return h.handler;
  return nullptr;
}

}  // namespace

// Nested in gameplay so that the tables may name its handlers whatever their access level.
struct gameplay::Triggers {
  // Zones the bus drives into; "passing" and every other tag: nothing.
  static constexpr TagHandler zones[] = {
      {"turnleft", &gameplay::on_turnleft},
      {"turnright", &gameplay::on_turnright},
      {"mcars", &gameplay::on_mcars},
      {"pbus", &gameplay::on_pbus},
      {"arrive", &gameplay::on_arrive},
      {"arrow", &gameplay::on_arrow},
      {"cityhide", &gameplay::on_cityhide},
      {"cammcube", &gameplay::on_cammcube},
      {"cityshow", &gameplay::on_cityshow},
      {"start_parking", &gameplay::on_start_parking},
      {"parkingpark", &gameplay::on_parkingpark},
      {"cube1", &gameplay::on_reset_zone},
      {"cube2", &gameplay::on_reset_zone},
      {"cube3", &gameplay::on_reset_zone},
      {"cube4", &gameplay::on_reset_zone},
      {"cube5", &gameplay::on_reset_zone},
      {"cube6", &gameplay::on_reset_zone},
  };

  // Obstacles the bus touches.
  static constexpr TagHandler obstacles[] = {
      {"parkingfail", &gameplay::on_parkingfail},
      {"plz", &gameplay::on_plz},
  };

  static_assert(all_level_tags(zones) && all_level_tags(obstacles),
                "a trigger table names a tag that driving/zone_tags.h does not list");
};

namespace {

// Plain vibration of a parking-obstacle touch.
constexpr int kObstacleVibrationMs = 400;

}  // namespace

void gameplay::OnTriggerEnter(eng::GameObject& other) {
  if (Handler h = handler_for(Triggers::zones, other.tag)) (this->*h)(other);
}

// on_pbus leaves its zone active, so the beep starts on each entry and has to be stopped here on
// the way out.
void gameplay::OnTriggerExit(eng::GameObject& other) {
  if (other.tag == "pbus") stop(beep_sound);
}

void gameplay::OnCollisionEnter(eng::GameObject& other) {
  if (Handler h = handler_for(Triggers::obstacles, other.tag)) (this->*h)(other);
}

// Switching the zone off keeps the cue from sounding again if the bus crosses the same spot twice.
// The guidance display notices the sound through its play count and lights the arrow.
void gameplay::on_turnleft(eng::GameObject& zone) {
  zone.set_active(false);
  play(turnleft_sound);
}

void gameplay::on_turnright(eng::GameObject& zone) {
  zone.set_active(false);
  play(turnright_sound);
}

// Only levels 2 and 4 have something to show here; on the others the zone just goes away.
void gameplay::on_mcars(eng::GameObject& zone) {
  zone.set_active(false);
  if (mainmanu::pk_levelno == 4)
    show(motor_cars2);
  else if (mainmanu::pk_levelno == 2)
    show(motor_cars);
}

void gameplay::on_pbus(eng::GameObject&) {
  play(beep_sound);
}

// Ends a pick-up level. The controls go away at once, and loadpick_last brings `canvs` back
// together with the completion panel six seconds later.
void gameplay::on_arrive(eng::GameObject& zone) {
  hide(canvs);
  // Hiding the canvas can take a pedal away from under a finger, so a press still held is let go
  // here.
  release_pedals();
  if (bt) bt->interactable = false;
  heavy_haptic();
  switch_turbo_off();
  zone.set_active(false);
  set_bus_kinematic(true);
  show(arrive_sound);
  start_sequence(loadpick_last());
}

void gameplay::on_arrow(eng::GameObject& zone) {
  zone.set_active(false);
}

// The shorter range also pulls the fog in, since Atmosphere derives it from the far clip.
// on_cityshow goes the other way, with a range of 100.
void gameplay::on_cityhide(eng::GameObject& zone) {
  set_far_clip(90);
  zone.set_active(false);
  hide(city);
}

// `stooop` appears on every level; only levels 4 and 1 also drop scenery and change the camera
// range.
void gameplay::on_cammcube(eng::GameObject& zone) {
  show(stooop);
  zone.set_active(false);
  if (mainmanu::pk_levelno == 4) {
    hide(city);
    set_far_clip(150);
  } else if (mainmanu::pk_levelno == 1) {
    hide(city);
    hide(m_env);
    set_far_clip(140);
  }
}

void gameplay::on_cityshow(eng::GameObject& zone) {
  set_far_clip(100);
  zone.set_active(false);
  show(city);
}

// Holds the bus at a stop: it goes kinematic, the view switches to the door camera and the door
// button comes alive. Setting door_at_stop matters beyond this class, as the guidance waits for
// the step from it to door_cycled.
void gameplay::on_start_parking(eng::GameObject& zone) {
  if (Door_Buttonnn) Door_Buttonnn->interactable = true;
  zone.set_active(false);
  door = door_at_stop;
  set_bus_kinematic(true);
  hide(rc_camera);
  hide(in_camera);
  show(door_camera);
  if (cam_bt) cam_bt->interactable = false;
  if (born_bt) born_bt->interactable = false;
  show(arrow_door);
  show(please_door_sound);
}

// Ends a parking level: controls off, bus held, end camera on. The completion panel follows from
// loadparking_last after six seconds.
void gameplay::on_parkingpark(eng::GameObject&) {
  heavy_haptic();
  switch_turbo_off();
  hide(canvs);
  release_pedals();
  show(particals);
  set_bus_kinematic(true);
  hide(in_camera);
  hide(rc_camera);
  show(last_camera);
  start_sequence(loadparking_last());
}

// "cube1".."cube6" put the bus back on the road: pick-up level 3 has its own points sp1..sp6,
// every other level uses sp7..sp12.
void gameplay::on_reset_zone(eng::GameObject& zone) {
  static constexpr eng::GameObject* gameplay::*kPoints[12] = {
      &gameplay::sp1, &gameplay::sp2,  &gameplay::sp3,  &gameplay::sp4,
      &gameplay::sp5, &gameplay::sp6,  &gameplay::sp7,  &gameplay::sp8,
      &gameplay::sp9, &gameplay::sp10, &gameplay::sp11, &gameplay::sp12};
  const int n = zone.tag.back() - '1';  // 0..5, the table lists only "cube1".."cube6"
  // "cube4" gives n = 3: on pick-up level 3 that is index 3, sp4; on other levels index 9, sp10.
  const int index = mainmanu::pk_levelno == 3 ? n : n + 6;
  place_at(myplayer, this->*kPoints[index]);
}

// Counting from 3, the first two touches only vibrate and use up a chance. The third reaches 0,
// freezes the bus, sounds the alarm and starts the fail sequence, whose panel shows after four
// seconds.
void gameplay::on_parkingfail(eng::GameObject&) {
  engine().app().vibrate(kObstacleVibrationMs);
  --fail_count;
  if (fail_count <= 0) {
    set_bus_kinematic(true);
    show(alarm_sound);
    start_sequence(loadparking_fail());
  }
}

void gameplay::on_plz(eng::GameObject&) {
  play(please);
}
