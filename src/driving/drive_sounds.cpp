/*
 * Sets the loops and volumes of the bus and its surroundings afresh each frame from the current
 * state. For the bus, speed, gear and throttle become one revs figure, which is split into three
 * loop volumes; speed and brake drive the tyres, squeal and hiss. The ambient bed moves one mix
 * value towards city or country. Disabling either component stops its loops.
 */
#include "driving/drive_sounds.h"

#include <algorithm>
#include <cmath>

namespace driving {

namespace {

// Acts only when the wanted state differs from the current one, so calling it every frame does not
// restart a loop.
void keep(eng::AudioSource* s, bool on) {
  if (!s || on == s->is_playing()) return;
  if (on)
    s->play();
  else
    s->stop();
}

}  // namespace

float DriveSounds::revs(const veh::VehicleController& v) {
  const int g = std::clamp(v.current_gear(), 0, std::max(0, v.gears - 1));
  // The band starts 5 km/h below the last upshift, so revs drop on a shift but not to zero: with
  // upshifts at 40 and 60, entering the gear at 40 gives (40 - 35) / 25 = 0.2.
  const float lo = g > 0 ? v.shift_up_kmh(g - 1) - 5.0f : 0.0f;
  const float hi = g < v.gears - 1 ? v.shift_up_kmh(g) : v.max_speed_kmh;
  const float band = std::clamp((v.speed_kmh() - lo) / std::max(1.0f, hi - lo), 0.0f, 1.0f);
  // Throttle lifts the revs a little even standing still.
  return std::clamp(0.85f * band + 0.2f * v.throttle, 0.0f, 1.0f);
}

void DriveSounds::engine_mix(float revs, float out[3]) {
  // Revs of 0.25 give p = 0.5: idle and mid both get sqrt(0.5), about 0.71, and high gets 0. The
  // squares add up to 1 throughout.
  const float p = std::clamp(revs, 0.0f, 1.0f) * 2.0f;
  out[0] = std::sqrt(std::max(0.0f, 1.0f - p));
  out[1] = std::sqrt(std::max(0.0f, 1.0f - std::abs(p - 1.0f)));
  out[2] = std::sqrt(std::max(0.0f, p - 1.0f));
}

void DriveSounds::Update() {
  if (!vehicle) return;
  const bool on = vehicle->engine_running;
  const float kmh = vehicle->speed_kmh();
  float mix[3];
  engine_mix(revs(*vehicle), mix);
  const float pace = std::min(1.0f, kmh / std::max(1.0f, vehicle->max_speed_kmh));
  const float loud = 0.35f + 0.2f * pace + 0.25f * vehicle->throttle;
  for (int i = 0; i < 3; ++i) {
    keep(engine[i], on);
    if (engine[i]) engine[i]->volume = loud * mix[i];
  }

  const bool rolling = kmh > 1.0f;
  keep(tyres, rolling);
  if (tyres)
    tyres->volume = std::min(0.8f, 0.1f + kmh / 60.0f) * (vehicle->offroad() ? 1.0f : 0.7f);

  const bool hard = vehicle->brake > 0.55f && kmh > 12.0f;
  keep(squeal, hard);
  if (squeal) squeal->volume = 0.4f * vehicle->brake * std::min(1.0f, kmh / 40.0f);

  // Remembers the braking until the bus is below 1 km/h, so the hiss plays once per halt, even if
  // the pedal is already up.
  if (vehicle->brake > 0.1f && kmh > 8.0f) braked_ = true;
  if (braked_ && kmh < 1.0f) {
    braked_ = false;
    if (air_hiss) air_hiss->play();
  }
}

void DriveSounds::OnDisable() {
  for (auto* s : engine) keep(s, false);
  keep(tyres, false);
  keep(squeal, false);
}

void AmbientBed::Update() {
  const float want = city && city->active_in_hierarchy() ? 1.0f : 0.0f;
  const float dt = static_cast<float>(engine().time().delta_time());
  // The first frame jumps straight to the wanted bed instead of fading in from the -1 marker.
  if (mix_ < 0)
    mix_ = want;
  else if (fade_seconds > 0)
    mix_ += std::clamp(want - mix_, -dt / fade_seconds, dt / fade_seconds);
  else
    mix_ = want;
  keep(city_bed, true);
  keep(country_bed, true);
  if (city_bed) city_bed->volume = level * std::sqrt(mix_);
  if (country_bed) country_bed->volume = level * std::sqrt(1.0f - mix_);
}

void AmbientBed::OnDisable() {
  keep(city_bed, false);
  keep(country_bed, false);
}

}  // namespace driving
