// The bus's running sounds and the world's ambient bed.
//
// SDL2_mixer cannot shift pitch, so the engine is three loops recorded at rising revs (idle, mid,
// high) played together and crossfaded by the revs: the pitch heard follows the speed within each
// gear and drops at each upshift. Tyres roll louder with speed, brakes squeal under a hard stop
// and the air valve hisses as the bus comes to a halt after braking.
#pragma once

#include "platform/engine.h"
#include "platform/vehicle.h"

namespace driving {

class DriveSounds : public eng::Component {
 public:
  veh::VehicleController* vehicle = nullptr;
  eng::AudioSource* engine[3] = {nullptr, nullptr, nullptr};  // idle, mid, high revs (loops)
  eng::AudioSource* tyres = nullptr;                          // loop
  eng::AudioSource* squeal = nullptr;                         // loop
  eng::AudioSource* air_hiss = nullptr;                       // once
  void Update() override;
  void OnDisable() override;

  // Revs of the engine, 0 (idle) .. 1 (the top of the gear's speed band).
  static float revs(const veh::VehicleController& v);
  // Volumes of the idle, mid and high loops at those revs: an equal-power crossfade.
  static void engine_mix(float revs, float out[3]);

 private:
  bool braked_ = false;  // braking above walking pace since the last halt
};

// City or country bed: loops both and fades to the city's while the city scenery shows.
class AmbientBed : public eng::Component {
 public:
  eng::GameObject* city = nullptr;
  eng::AudioSource* city_bed = nullptr;
  eng::AudioSource* country_bed = nullptr;
  float level = 0.35f;  // volume of the bed that shows
  float fade_seconds = 1.5f;
  void Update() override;
  void OnDisable() override;

 private:
  float mix_ = -1.0f;  // 1 city, 0 country; < 0 before the first frame
};

}  // namespace driving
