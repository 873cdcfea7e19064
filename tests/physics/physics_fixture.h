// A bare headless engine with the Bullet world and one scene made by the test, plus the bits most
// physics tests build: flat ground, a bus, trigger zones, and a component that records contacts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics/world.h"
#include "platform/engine.h"
#include "platform/vehicle.h"
#include "support/recording_app.h"

namespace pt {

class Scene {
 public:
  explicit Scene(std::function<void(eng::Engine&)> build) {
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    engine_ = std::make_unique<eng::Engine>(cfg);
    bt::install_recording_app(*engine_);
    install_physics(*engine_);
    engine_->scenes().register_scene("test", std::move(build));
    engine_->start();
    frames(1);
  }
  eng::Engine& e() { return *engine_; }
  bt::RecordingApp& app() { return bt::recording_app(*engine_); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine_->run_frame(1.0 / 60.0);
  }
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  // Frames until pred holds or the limit passes; true if it held.
  bool until(const std::function<bool()>& pred, double limit_seconds) {
    for (int i = 0; i < static_cast<int>(limit_seconds * 60.0); ++i) {
      if (pred()) return true;
      frames(1);
    }
    return pred();
  }
  eng::GameObject* obj(const std::string& name) { return engine_->find(name, true); }

 private:
  std::unique_ptr<eng::Engine> engine_;
};

// Records every contact notification its object gets, as "enter TAG", "exit TAG", "hit TAG".
class Recorder : public eng::Component {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(eng::GameObject& o) override { events.push_back("enter " + o.tag); }
  void OnTriggerExit(eng::GameObject& o) override { events.push_back("exit " + o.tag); }
  void OnCollisionEnter(eng::GameObject& o) override { events.push_back("hit " + o.tag); }
  int count(const std::string& ev) const {
    int n = 0;
    for (auto& s : events) n += s == ev ? 1 : 0;
    return n;
  }
};

inline eng::GameObject& ground(eng::Engine& e, float size = 600.0f) {
  auto& g = e.create("ground");
  g.tag = "ground";
  g.transform().local_position = eng::Vec3(0, -0.5f, 0);
  g.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(size, 1.0f, size));
  return g;
}

inline eng::GameObject& box(eng::Engine& e, const std::string& name, const std::string& tag,
                            eng::Vec3 pos, eng::Vec3 size, bool trigger = false) {
  auto& o = e.create(name);
  o.tag = tag;
  o.transform().local_position = pos;
  o.add<eng::Collider>(eng::ColliderShape::Box, size, trigger);
  return o;
}

struct Bus {
  eng::GameObject* root = nullptr;
  eng::RigidBody* body = nullptr;
  veh::VehicleController* vc = nullptr;
  Recorder* rec = nullptr;
};

// A 12 m bus facing -Z with its origin on the ground at `pos`.
inline Bus make_bus(eng::Engine& e, eng::Vec3 pos = eng::Vec3(0.0f), float yaw_degrees = 0.0f) {
  Bus b;
  b.root = &e.create("bus");
  b.root->tag = "Player";
  b.root->transform().local_position = pos;
  b.root->transform().local_rotation =
      glm::angleAxis(glm::radians(yaw_degrees), eng::Vec3(0, 1, 0));
  b.body = &b.root->add<eng::RigidBody>();
  b.body->mass = 12000.0f;
  auto& col = b.root->add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(2.55f, 2.7f, 12.0f));
  col.center = eng::Vec3(0, 1.75f, 0);
  b.vc = &b.root->add<veh::VehicleController>();
  b.rec = &b.root->add<Recorder>();
  return b;
}

inline float planar_distance(eng::Vec3 a, eng::Vec3 b) {
  a.y = b.y = 0.0f;
  return glm::length(a - b);
}

}  // namespace pt
