// The cockpit buttons of the driving level and their two sequences: the engine that runs 2 s
// after the start button, and the door cycle that holds the bus at a stop.
#include "driving/gameplay.h"
#include "state/keys.h"

void gameplay::startbus() {
  const int control = read_key(keys::Control);
  if (control == 0) {
    hide(arrow_start);
    ++belt_count;
    write_key(keys::Control, 1);
    play(busstart);
    hide(start_button);
    show(start_button2);
    start_sequence(loadeng());
  } else if (control == 1) {
    hide(start_button2);
    show(start_button);
    write_key(keys::Control, 0);
    if (strt) strt->engine_running = false;
  }
}

// Does not look at "Control" again: a stop within the 2 s still ends with the engine running.
eng::Sequence gameplay::loadeng() {
  co_await eng::seconds(2);
  if (strt) strt->engine_running = true;
}

void gameplay::seat() {
  play(chair_sound);
  ++belt_count;
  hide(seat_belt_button);
  hide(seat_belt_sound);
}

void gameplay::horndown() {
  play(horn_sound);
}

void gameplay::hornup() {
  stop(horn_sound);
}

void gameplay::leftind() {
  play(button_click);
  const int was = read_key(keys::Controlleft);
  if (was != 0 && was != 1) return;
  const bool on = was == 0;
  write_key(keys::Controlleft, on ? 1 : 0);
  set_shown(lft_ind_light, on);
  hide(rght_ind_light);
  set_shown(left_ind_light, on);
  hide(right_ind_light);
  set_shown(ind_sound, on);
}

void gameplay::rightind() {
  play(button_click);
  const int was = read_key(keys::Controlright);
  if (was != 0 && was != 1) return;
  const bool on = was == 0;
  write_key(keys::Controlright, on ? 1 : 0);
  set_shown(rght_ind_light, on);
  hide(lft_ind_light);
  set_shown(right_ind_light, on);
  hide(left_ind_light);
  set_shown(ind_sound, on);
}

void gameplay::headlights() {
  play(button_click);
  const int was = read_key(keys::Controlhead);
  if (was == 0) {
    write_key(keys::Controlhead, 1);
    show(head_light);
  } else if (was == 1) {
    write_key(keys::Controlhead, 0);
    hide(head_light);
  }
}

void gameplay::mirror() {
  play(button_click);
  const int was = read_key(keys::Controlmirror);
  if (was == 0) {
    show(cam_cube);
    write_key(keys::Controlmirror, 1);
  } else if (was == 1) {
    write_key(keys::Controlmirror, 0);
    hide(cam_cube);
  }
}

void gameplay::switchcamera() {
  play(button_click);
  const int was = read_key(keys::Controlcam);
  if (was == 0) {
    show(mirror_button);
    write_key(keys::Controlcam, 1);
    hide(rc_camera);
    show(in_camera);
  } else if (was == 1) {
    hide(mirror_button);
    write_key(keys::Controlcam, 0);
    hide(in_camera);
    show(rc_camera);
  }
}

void gameplay::controlchange() {
  auto* controls = canGroup ? canGroup->get<veh::DrivingControls>() : nullptr;
  const int was = read_key(keys::Controled);
  // Each press applies the stored scheme and stores the next one: 0 -> 1 -> 2 -> 0.
  if (was < 0 || was > 2) return;
  write_key(keys::Controled, (was + 1) % 3);
  if (controls) controls->select_scheme(was);
}

void gameplay::breek() {
  if (carspeed && carspeed->speed_kmh() > 5.0f) play(brake);
}

void gameplay::re_born() {
  place_at(myplayer, re);
}

void gameplay::annucement() {
  play(anu);
}

void gameplay::dooranimation() {
  hide(arrow_door);
  play(button_click);
  hide(door_button);
  show(door_sound);
  if (anim) anim->set_enabled(true);
  if (door == door_at_stop) {
    show(door_camera);
    show(way_p);
  }
  start_sequence(loaddoor());
}

// A full stop lasts 15 s from the press: 2 s of door animation, 13 s of boarding. Away from a
// stop only the 2 s run.
eng::Sequence gameplay::loaddoor() {
  co_await eng::seconds(kDoorSeconds);
  if (door == door_at_stop) {
    if (anim) anim->set_enabled(false);
    co_await eng::seconds(kBoardingSeconds);
    set_bus_kinematic(false);
    if (cam_bt) cam_bt->interactable = true;
    if (born_bt) born_bt->interactable = true;
    show(drive_safe_sound);
  }
  hide(door_sound);
  show(door_button);
  if (anim) anim->set_enabled(false);
  if (read_key(keys::Controlcam) == 1)
    show(in_camera);
  else
    show(rc_camera);
  hide(door_camera);
  hide(way_p);
  door = door_cycled;
}
