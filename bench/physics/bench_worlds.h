// The two worlds the physics bench compares, with the same bodies: ours (a headless engine with
// our Bullet layer) and a bare Bullet world.
//
// The scene: flat ground, 200 static buildings, a 12 t bus driving circles on its raycast
// vehicle, 20 kinematic traffic cars on loops, 30 trigger zones on the bus's circle and 10 hold
// zones on the cars' loops. The bare world has the same Bullet objects and the same stepping (our
// world's substeps per 50 Hz step) and nothing else: no engine, no transform sync, no contacts.
//
// Each world times only its physics step: ours BulletWorld::step (sync in, Bullet, write back,
// contact events); the bare one what any program driving Bullet must do each step: give Bullet
// the kinematic cars' poses, set the bus's pedals, step and read the bus's pose back. Working out
// where the cars go (a place and a heading, turning at the corners as our path followers do) and
// how hard to press is game logic, outside the timed part in both.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/engine.h"

class btRaycastVehicle;
class btVehicleRaycaster;

namespace benchphys {

using Clock = std::chrono::steady_clock;
constexpr double kDt = 0.02;

struct Box {
  eng::Vec3 pos, size;
};
struct Loop {
  eng::Vec3 center;
  float half;  // a square of side 2*half
};

struct Layout {
  std::vector<Box> buildings, zones, holds;
  std::vector<Loop> loops;
  Layout();
  // A car's place on its loop after `t` seconds at 8 m/s.
  static eng::Vec3 on_loop(const Loop& l, double t);
  static eng::Quat heading_on_loop(const Loop& l, double t);
};

// What the bench reads of either world.
class BenchWorld {
 public:
  virtual ~BenchWorld() = default;
  virtual void step() = 0;  // one 50 Hz fixed step
  virtual float bus_kmh() const = 0;
  virtual eng::Vec3 bus_pos() const = 0;
  double step_seconds = 0;  // time in the physics step, summed
  long steps = 0;
};

class TimedWorld;

class Ours : public BenchWorld {
 public:
  explicit Ours(const Layout& lay);
  ~Ours() override;
  void step() override;
  float bus_kmh() const override;
  eng::Vec3 bus_pos() const override;
  eng::Engine& engine() { return *e_; }
  std::size_t static_count() const;
  std::size_t live_pairs() const;
  double frame_seconds = 0;  // whole engine frames, summed

 private:
  std::unique_ptr<eng::Engine> e_;
  TimedWorld* timed_ = nullptr;
};

enum class Setup {
  Defaults,  // as Bullet sets a world up
  Tuned,     // with our world's settings (no all-AABB refresh, split impulse)
  Matched,   // tuned, plus our groups, masks, wheel-ray test, wheel tuning, sleeping triggers
};

class Bare : public BenchWorld {
 public:
  Bare(const Layout& lay, Setup setup);
  ~Bare() override;
  void step() override;
  float bus_kmh() const override;
  eng::Vec3 bus_pos() const override;

 private:
  void add_static(eng::Vec3 p, eng::Vec3 size);
  void add(btRigidBody* b, int group);
  void add_ghost(eng::Vec3 p, eng::Vec3 size);
  btRigidBody* add_body(eng::Vec3 p, eng::Vec3 size, eng::Vec3 center, float mass, int group);
  btCollisionShape* own(btCollisionShape* s);

  const Layout& lay_;
  bool matched_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<btRigidBody*> cars_;
  std::vector<btVector3> car_places_;  // where the game logic puts the cars this step
  std::vector<btQuaternion> car_turns_;
  btVector3 bus_place_{0, 0, 0};
  btQuaternion bus_turn_ = btQuaternion::getIdentity();
  btRigidBody* bus_ = nullptr;
  std::unique_ptr<btVehicleRaycaster> caster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  double t_ = 0;
};

}  // namespace benchphys
