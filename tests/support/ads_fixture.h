// Fixtures of the ads and boot tests: a headless game with only the scenes these tests need.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/GoogleAdMobController.h"
#include "adsdk/network.h"
#include "state/settings.h"
#include "support/scene_fixture.h"

namespace adt {

// Options of a harness for these tests: ads network latency, reachability and fill.
bt::Options net_opts(double latency = 0.3, bool offline = false, double fill = 1.0);

// The boot scene first, then placeholders named "mainmanu" and "gameplay".
void register_boot_scenes(eng::Engine& e);
// A first scene holding only a live ad controller (nothing requested), then the placeholders.
void register_controller_scenes(eng::Engine& e);

class AdsTest : public ::testing::Test {
 protected:
  // Boots the real boot scene.
  void boot(bt::Options o = {});
  // Boots a scene with only the ad controller in it.
  void bare(bt::Options o = {});

  bt::Harness& h() { return *h_; }
  eng::Engine& e() { return h_->e(); }
  adsdk::Network& net() { return h_->ads(); }
  GoogleAdMobController& ads() { return *GoogleAdMobController::instance; }
  const GameSettings& settings() const;

  // Times of the log lines whose text is exactly `text`, in order.
  std::vector<double> times_of(const std::string& text) const;
  int count(const std::string& text) const { return h_->log().count(text); }
  // Texts of the log lines, in order.
  std::vector<std::string> lines() const;

  void TearDown() override { h_.reset(); }

  std::unique_ptr<bt::Harness> h_;
};

}  // namespace adt
