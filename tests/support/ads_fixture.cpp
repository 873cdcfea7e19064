#include "support/ads_fixture.h"

#include "scenes/registry.h"
#include "state/settings.h"

namespace adt {

namespace {
void placeholders(eng::Engine& e) {
  e.scenes().register_scene("mainmanu", [](eng::Engine& en) { en.create("menu_placeholder"); });
  e.scenes().register_scene("gameplay", [](eng::Engine& en) { en.create("gameplay_placeholder"); });
}
}  // namespace

bt::Options net_opts(double latency, bool offline, double fill) {
  bt::Options o;
  o.ad_latency = latency;
  o.offline = offline;
  o.fill_rate = fill;
  return o;
}

void register_boot_scenes(eng::Engine& e) {
  e.scenes().register_scene("boot", build_boot_scene);
  placeholders(e);
}

void register_controller_scenes(eng::Engine& e) {
  e.scenes().register_scene("ads_only", [](eng::Engine& en) {
    auto& c = en.create("GoogleAdMobController").add<GoogleAdMobController>();
    // The service pointer is dereferenced unchecked, so the settings must be registered with the
    // engine before this scene is built.
    c.apply_settings(*en.service<GameSettings>());
  });
  placeholders(e);
}

void AdsTest::boot(bt::Options o) {
  // Set here whatever the caller passed, since the scenes are registered by hand below.
  o.game_scenes = false;
  o.physics = false;
  h_ = std::make_unique<bt::Harness>(o);
  register_boot_scenes(h_->e());
  h_->boot();
}

void AdsTest::bare(bt::Options o) {
  o.game_scenes = false;
  o.physics = false;
  h_ = std::make_unique<bt::Harness>(o);
  register_controller_scenes(h_->e());
  h_->boot();
}

const GameSettings& AdsTest::settings() const {
  return *h_->e().service<GameSettings>();
}

std::vector<double> AdsTest::times_of(const std::string& text) const {
  std::vector<double> out;
  for (const auto& l : h_->log().lines())
    if (l.text == text) out.push_back(l.time);
  return out;
}

std::vector<std::string> AdsTest::lines() const {
  std::vector<std::string> out;
  for (const auto& l : h_->log().lines()) out.push_back(l.text);
  return out;
}

}  // namespace adt
