// A driving scene staged for one level, headless, with helpers to read its objects, set what the
// vehicle reports and bring the bus into contact with tagged objects.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ads/GoogleAdMobController.h"
#include "adsdk/network.h"
#include "driving/gameplay.h"
#include "driving/spoin.h"
#include "menu/mainmanu.h"
#include "platform/ads.h"
#include "platform/vehicle.h"
#include "state/modes.h"
#include "support/scene_fixture.h"

namespace veh {
// The gear index is private to the physics package; the level tests set it directly.
class VehicleAccess {
 public:
  static void level_test_set_gear(VehicleController& v, int gear) { v.gear_ = gear; }
};
}  // namespace veh

namespace lt {

class LevelTest : public ::testing::Test {
 protected:
  // Boots (for the ad controller), then stages the driving scene for the given game-wide state
  // and runs its first frame, so that every component has started.
  void stage(int formode, int pk_levelno, int pr_levelno, bt::Options o = {}) {
    h_ = std::make_unique<bt::Harness>(o);
    h_->boot();
    mainmanu::formode = formode;
    mainmanu::pk_levelno = pk_levelno;
    mainmanu::pr_levelno = pr_levelno;
    h_->load("gameplay");
    h_->frames(1);
  }
  void pickup(int level, bt::Options o = {}) { stage(modes::pickup, level, 0, o); }
  void parking(int level, bt::Options o = {}) { stage(modes::parking, 0, level, o); }
  // Supervision tests own the vehicle's readings: no physics world to overwrite them.
  static bt::Options no_physics() {
    bt::Options o;
    o.physics = false;
    return o;
  }

  bt::Harness& h() { return *h_; }
  eng::Engine& e() { return h_->e(); }
  bt::LogRecorder& log() { return h_->log(); }
  bt::RecordingApp& h_app() { return h_->app(); }
  gameplay& gp() { return *h_->comp<gameplay>(); }
  spoin& placement() { return *h_->comp<spoin>(); }
  eng::GameObject& bus() { return *gp().myplayer; }
  eng::RigidBody& body() { return *bus().get<eng::RigidBody>(); }
  veh::VehicleController& vehicle() { return *gp().strt; }
  bool active(const eng::GameObject* o) const { return o && o->active_in_hierarchy(); }
  bool on(const eng::GameObject* o) const { return o && o->active_self(); }

  // The controller is switched off first so that its own step cannot overwrite the readings.
  // The speed is the body's velocity in km/h; the velocity is nudged towards the wanted reading
  // so that the 5 km/h boundary is met exactly and every other value lies on its side of it.
  void set_speed(float kmh) {
    vehicle().set_enabled(false);
    float v = kmh / 3.6f;
    float got = 0.0f;
    for (int i = 0; i < 256; ++i) {
      body().velocity = {v, 0.0f, 0.0f};
      got = vehicle().speed_kmh();
      if (got == kmh) return;
      if (i < 8 && got > 0.0f && std::abs(got - kmh) > 1e-4f * kmh)
        v *= kmh / got;
      else
        v = std::nextafter(v, got < kmh ? 1e9f : -1e9f);
    }
    const bool same_side = kmh == 5.0f ? got == 5.0f : (got > 5.0f) == (kmh > 5.0f);
    EXPECT_TRUE(same_side && std::abs(got - kmh) < 1e-3f) << "wanted " << kmh << ", reads " << got;
  }
  void set_gear(int gear) {
    vehicle().set_enabled(false);
    veh::VehicleAccess::level_test_set_gear(vehicle(), gear);
  }
  // One physics step of the level controller, on the readings set above.
  void step() { gp().FixedUpdate(); }

  // A zone of the staged level's route, by tag (inactive ones included).
  eng::GameObject* zone(const std::string& tag) { return e().find_with_tag(tag, true); }
  // A tagged object of the test's own, for contacts with tags the route may not hold.
  eng::GameObject& probe(const std::string& tag) {
    eng::GameObject& o = e().create("probe_" + tag);
    o.tag = tag;
    return o;
  }
  void enter(eng::GameObject& other) { e().send_trigger_enter(bus(), other); }
  void enter(const std::string& tag) { enter(probe(tag)); }
  void leave(eng::GameObject& other) { e().send_trigger_exit(bus(), other); }
  void collide(eng::GameObject& other) { e().send_collision_enter(bus(), other); }
  void collide(const std::string& tag) { collide(probe(tag)); }

  int plays(const eng::AudioSource* s) const { return s ? s->play_count() : -1; }
  int key(const char* k) { return h_->key(k); }

  adsdk::Network& ads() { return h_->ads(); }
  int requests_of(const std::string& format) {
    int n = 0;
    for (const auto& r : ads().requests())
      if (r.format == format) ++n;
    return n;
  }
  bool interstitial_ready() {
    auto* c = GoogleAdMobController::instance;
    return c && c->interstitialAd && c->interstitialAd->is_loaded();
  }

 private:
  std::unique_ptr<bt::Harness> h_;
};

}  // namespace lt
