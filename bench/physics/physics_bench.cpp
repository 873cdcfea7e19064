// Our physics step against a bare Bullet world with the same bodies, in one run.
//
// The scene: flat ground, 200 static buildings, a 12 t bus driving circles on its raycast
// vehicle, 20 kinematic traffic cars on loops, 30 trigger zones on the bus's circle and 10 hold
// zones on the cars' loops. The bare world has the same Bullet objects and the same stepping (our
// world's substeps per 50 Hz step) and nothing else: no engine, no transform sync, no contacts.
// Its wheel rays use Bullet's own convex ray cast; ours hit boxes with an exact slab test, which
// is part of why our step can come out cheaper than the bare one. The matched bare world is set up
// exactly like ours: the same settings, broadphase groups and masks, and the same wheel-ray test
// (broadphase candidates, exact slab test on boxes); it is the honest yardstick.
//
// Figures (microseconds per 50 Hz step, median of several rounds):
//   bare        the bare world as Bullet sets it up by default
//   bare tuned  the bare world with our world's settings (no all-AABB refresh, split impulse)
//   bare matched  tuned, plus our groups, masks, wheel test and wheel tuning
//   ours        BulletWorld::step: sync in, Bullet, write back, contact events
//   frame       a whole headless engine frame of one fixed step (components, physics, events)
// and the ratios ours/bare, ours/bare tuned, plus simulated seconds per wall second of the frame.
// Prints only; never fails.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "matched_caster.h"
#include "physics/bullet_world.h"
#include "physics/world.h"
#include "platform/engine.h"
#include "platform/pathfollow.h"
#include "platform/vehicle.h"

namespace {

using eng::Vec3;
using Clock = std::chrono::steady_clock;

constexpr double kDt = 0.02;
const int kSubsteps = phys::BulletWorld::Config{}.substeps;  // the same stepping as our world
constexpr float kCircle = 45.0f;       // radius of the bus's circle round the origin
constexpr float kSteerDegrees = 7.6f;  // atan(6 m wheelbase / 45 m), to the left

struct Box {
  Vec3 pos, size;
};
struct Loop {
  Vec3 center;
  float half;  // a square of side 2*half
};

struct Layout {
  std::vector<Box> buildings, zones, holds;
  std::vector<Loop> loops;
  Layout() {
    // Buildings on a grid, keeping the middle free for the bus.
    for (int i = 0; i < 20 && buildings.size() < 200; ++i)
      for (int j = 0; j < 20 && buildings.size() < 200; ++j) {
        const Vec3 p(-300.0f + 30.0f * i, 0, -300.0f + 30.0f * j);
        if (std::abs(p.x) < 90.0f && std::abs(p.z) < 90.0f) continue;
        const float h = 10.0f + static_cast<float>((i * 7 + j * 3) % 30);
        buildings.push_back({p + Vec3(0, h * 0.5f, 0), Vec3(14, h, 14)});
      }
    for (int k = 0; k < 30; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 30.0f;
      zones.push_back({Vec3(std::cos(a) * kCircle, 1.5f, std::sin(a) * kCircle), Vec3(6, 3, 4)});
    }
    for (int c = 0; c < 20; ++c) {
      const float a = 6.2831853f * static_cast<float>(c) / 20.0f;
      const float r = 200.0f + 20.0f * static_cast<float>(c % 3);
      loops.push_back({Vec3(std::cos(a) * r, 0, std::sin(a) * r), 8.0f});
    }
    for (int h = 0; h < 10; ++h)
      holds.push_back({loops[h * 2].center + Vec3(8, 1, 0), Vec3(4, 2, 6)});
  }
  // A car's place on its loop after `t` seconds at 8 m/s.
  static Vec3 on_loop(const Loop& l, double t) {
    const float side = 2.0f * l.half;
    float d = std::fmod(static_cast<float>(t) * 8.0f, 4.0f * side);
    const Vec3 c[4] = {l.center + Vec3(-l.half, 0, -l.half), l.center + Vec3(l.half, 0, -l.half),
                       l.center + Vec3(l.half, 0, l.half), l.center + Vec3(-l.half, 0, l.half)};
    const int leg = std::min(3, static_cast<int>(d / side));
    return glm::mix(c[leg], c[(leg + 1) % 4], (d - side * static_cast<float>(leg)) / side);
  }
};

// ------------------------------------------------------------------------------ our scene

// Times the world's step inside the engine.
class TimedWorld : public phys::BulletWorld {
 public:
  double seconds = 0;
  long steps = 0;
  void step(double dt, std::vector<eng::ContactEvent>& out) override {
    const auto t0 = Clock::now();
    BulletWorld::step(dt, out);
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++steps;
  }
};

// The vehicle package's own controller would need the autopilot; circling is enough here.
class Circler : public eng::Component {
 public:
  veh::VehicleController* vc = nullptr;
  void FixedUpdate() override {
    vc->engine_running = true;
    vc->throttle = vc->speed_kmh() < 30.0f ? 0.6f : 0.0f;
    // The controller's own lock at this speed, so the wheels turn as the bare world's do.
    vc->steer = -kSteerDegrees / vc->steer_lock_degrees(vc->speed_kmh());
  }
};

class Ours {
 public:
  explicit Ours(const Layout& lay) {
    eng::EngineConfig cfg;
    cfg.echo_log = false;
    e_ = std::make_unique<eng::Engine>(cfg);
    e_->set_physics_factory([this](eng::Engine&) {
      auto t = std::make_unique<TimedWorld>();
      timed_ = t.get();
      return t;
    });
    e_->scenes().register_scene("bench", [&lay](eng::Engine& e) { build(e, lay); });
    e_->start();
  }
  void frame() { e_->run_frame(kDt); }
  TimedWorld& world() { return *timed_; }
  eng::Engine& engine() { return *e_; }
  phys::BulletWorld& bullet_world() { return *timed_; }

 private:
  static void build(eng::Engine& e, const Layout& lay) {
    auto& ground = e.create("ground");
    ground.transform().local_position = Vec3(0, -0.5f, 0);
    ground.add<eng::Collider>(eng::ColliderShape::Box, Vec3(2000, 1, 2000));
    auto& city = e.create("city");
    for (std::size_t i = 0; i < lay.buildings.size(); ++i) {
      auto& b = e.create("building" + std::to_string(i), &city);
      b.transform().local_position = lay.buildings[i].pos;
      b.add<eng::Collider>(eng::ColliderShape::Box, lay.buildings[i].size);
    }
    for (auto& z : lay.zones) {
      auto& o = e.create("zone");
      o.tag = "passing";
      o.transform().local_position = z.pos;
      o.add<eng::Collider>(eng::ColliderShape::Box, z.size, true);
    }
    for (auto& z : lay.holds) {
      auto& o = e.create("hold");
      o.tag = "holdzone";
      o.transform().local_position = z.pos;
      o.add<eng::Collider>(eng::ColliderShape::Box, z.size, true);
    }
    auto& traffic = e.create("trafic");
    for (auto& l : lay.loops) {
      auto& car = e.create("car", &traffic);
      car.tag = "backcube";
      car.transform().local_position = Layout::on_loop(l, 0);
      car.add<eng::RigidBody>().set_kinematic(true);
      car.add<eng::Collider>(eng::ColliderShape::Box, Vec3(1.8f, 1.4f, 4.3f)).center =
          Vec3(0, 0.7f, 0);
      auto& f = car.add<path::GroundPathFollower>();
      f.waypoints = {l.center + Vec3(-l.half, 0, -l.half), l.center + Vec3(l.half, 0, -l.half),
                     l.center + Vec3(l.half, 0, l.half), l.center + Vec3(-l.half, 0, l.half)};
      f.speed = 8.0f;
      f.turn_rate = 360.0f;
    }
    auto& bus = e.create("bus");
    bus.tag = "Player";
    bus.transform().local_position = Vec3(kCircle, 0, 0);
    bus.add<eng::RigidBody>().mass = 12000.0f;
    bus.add<eng::Collider>(eng::ColliderShape::Box, Vec3(2.55f, 2.7f, 12.0f)).center =
        Vec3(0, 1.75f, 0);
    auto& vc = bus.add<veh::VehicleController>();
    bus.add<Circler>().vc = &vc;
  }
  std::unique_ptr<eng::Engine> e_;
  TimedWorld* timed_ = nullptr;
};

// ------------------------------------------------------------------------------ bare world

// Wheel rays that pass through trigger volumes, as any vehicle in a world with triggers needs.
class SolidRaycaster : public btVehicleRaycaster {
 public:
  explicit SolidRaycaster(btDynamicsWorld* w) : w_(w) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& res) override {
    struct Cb : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      bool needsCollision(btBroadphaseProxy* p) const override {
        return static_cast<btCollisionObject*>(p->m_clientObject)->hasContactResponse() &&
               ClosestRayResultCallback::needsCollision(p);
      }
    } cb(from, to);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    w_->rayTest(from, to, cb);
    const btRigidBody* body = cb.hasHit() ? btRigidBody::upcast(cb.m_collisionObject) : nullptr;
    if (!body) return nullptr;
    res.m_hitPointInWorld = cb.m_hitPointWorld;
    res.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    res.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
  }

 private:
  btDynamicsWorld* w_;
};

// Our world's collision filtering (see physics/bullet_world.h): the group a thing is in and the
// groups it meets.
constexpr int kAllGroups = phys::kStaticSolid | phys::kDynamicBody | phys::kKinematicBody |
                           phys::kStaticTrigger | phys::kMovingTrigger;
int mask_of(int group) {
  switch (group) {
    case phys::kStaticSolid:
      return phys::kDynamicBody | phys::kMovingTrigger;
    case phys::kKinematicBody:
      return phys::kDynamicBody | phys::kStaticTrigger | phys::kMovingTrigger;
    case phys::kStaticTrigger:
      return phys::kDynamicBody | phys::kKinematicBody | phys::kMovingTrigger;
    default:
      return kAllGroups;
  }
}

enum class Setup { Defaults, Tuned, Matched };

class Bare {
 public:
  Bare(const Layout& lay, Setup setup) : lay_(lay), matched_(setup == Setup::Matched) {
    const bool tuned = setup != Setup::Defaults;
    world_ =
        std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    world_->setGravity(btVector3(0, -9.81f, 0));
    if (tuned) {
      world_->setForceUpdateAllAabbs(false);
      world_->getSolverInfo().m_splitImpulse = 1;
      world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    }
    add_static(Vec3(0, -0.5f, 0), Vec3(2000, 1, 2000));
    for (auto& b : lay.buildings) add_static(b.pos, b.size);
    for (auto& z : lay.zones) add_ghost(z.pos, z.size);
    for (auto& z : lay.holds) add_ghost(z.pos, z.size);
    for (auto& l : lay.loops) {
      btRigidBody* car = add_body(Layout::on_loop(l, 0), Vec3(1.8f, 1.4f, 4.3f), Vec3(0, 0.7f, 0),
                                  0.0f, phys::kKinematicBody);
      car->setCollisionFlags(car->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      car->setActivationState(DISABLE_DEACTIVATION);
      cars_.push_back(car);
    }
    bus_ = add_body(Vec3(kCircle, 0, 0), Vec3(2.55f, 2.7f, 12.0f), Vec3(0, 1.75f, 0), 12000.0f,
                    phys::kDynamicBody);
    bus_->setActivationState(DISABLE_DEACTIVATION);
    bus_->setDamping(0, 0.05f);
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = 30.0f;
    t.m_suspensionCompression = 3.3f;
    t.m_suspensionDamping = 5.5f;
    t.m_maxSuspensionTravelCm = 25.0f;
    t.m_frictionSlip = 1.6f;
    t.m_maxSuspensionForce = 12.0f * 12000.0f;
    if (matched_)
      caster_ = std::make_unique<benchphys::SlabCaster>(
          *world_, bus_, phys::kStaticSolid | phys::kDynamicBody | phys::kKinematicBody);
    else
      caster_ = std::make_unique<SolidRaycaster>(world_.get());
    vehicle_ = std::make_unique<btRaycastVehicle>(t, bus_, caster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
      const btVector3 c(i % 2 ? 1.025f : -1.025f, 0.77f, i < 2 ? -3.3f : 2.7f);
      btWheelInfo& w =
          vehicle_->addWheel(c, btVector3(0, -1, 0), btVector3(1, 0, 0), 0.35f, 0.5f, t, i < 2);
      if (matched_) {
        const phys::RigTuning rig;
        w.m_rollInfluence = rig.roll_influence;
        w.m_wheelsDampingCompression = rig.damping_compression;
        w.m_wheelsDampingRelaxation = rig.damping_relaxation;
      }
    }
    world_->addAction(vehicle_.get());
  }
  ~Bare() {
    world_->removeAction(vehicle_.get());
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
      btCollisionObject* o = world_->getCollisionObjectArray()[i];
      world_->removeCollisionObject(o);
      delete o;
    }
  }
  float bus_kmh() const { return bus_->getLinearVelocity().length() * 3.6f; }
  btVector3 bus_pos() const { return bus_->getWorldTransform().getOrigin(); }
  void step() {
    t_ += kDt;
    for (std::size_t i = 0; i < cars_.size(); ++i) {
      btTransform tr = cars_[i]->getWorldTransform();
      tr.setOrigin(phys::to_bt(Layout::on_loop(lay_.loops[i], t_)));
      cars_[i]->setWorldTransform(tr);
    }
    const float kmh = bus_->getLinearVelocity().length() * 3.6f;
    for (int i = 0; i < 4; ++i) {
      vehicle_->applyEngineForce(i >= 2 && kmh < 30.0f ? 0.6f * 2.2f * 12000.0f * 0.5f : 0.0f, i);
      if (i < 2) vehicle_->setSteeringValue(glm::radians(kSteerDegrees), i);
    }
    world_->stepSimulation(static_cast<btScalar>(kDt * 1.0001), kSubsteps,
                           static_cast<btScalar>(kDt / kSubsteps));
  }

 private:
  void add_static(Vec3 p, Vec3 size) {
    auto* shape = own(new btBoxShape(phys::to_bt(size * 0.5f)));
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, shape);
    ci.m_startWorldTransform.setIdentity();
    ci.m_startWorldTransform.setOrigin(phys::to_bt(p));
    if (matched_) {
      ci.m_friction = 0.8f;
      ci.m_restitution = 0.0f;
    }
    add(new btRigidBody(ci), phys::kStaticSolid);
  }
  void add(btRigidBody* b, int group) {
    if (matched_)
      world_->addRigidBody(b, group, mask_of(group));
    else
      world_->addRigidBody(b);
  }
  void add_ghost(Vec3 p, Vec3 size) {
    auto* g = new btGhostObject();
    g->setCollisionShape(own(new btBoxShape(phys::to_bt(size * 0.5f))));
    g->setCollisionFlags(g->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    btTransform t;
    t.setIdentity();
    t.setOrigin(phys::to_bt(p));
    g->setWorldTransform(t);
    if (matched_)
      world_->addCollisionObject(g, phys::kStaticTrigger, mask_of(phys::kStaticTrigger));
    else
      world_->addCollisionObject(g);
  }
  btRigidBody* add_body(Vec3 p, Vec3 size, Vec3 center, float mass, int group) {
    auto* compound = new btCompoundShape();
    own(compound);
    btTransform local;
    local.setIdentity();
    local.setOrigin(phys::to_bt(center));
    compound->addChildShape(local, own(new btBoxShape(phys::to_bt(size * 0.5f))));
    btVector3 inertia(0, 0, 0);
    if (mass > 0) compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, compound, inertia);
    ci.m_startWorldTransform.setIdentity();
    ci.m_startWorldTransform.setOrigin(phys::to_bt(p));
    auto* b = new btRigidBody(ci);
    add(b, group);
    return b;
  }
  btCollisionShape* own(btCollisionShape* s) {
    shapes_.emplace_back(s);
    return s;
  }

  const Layout& lay_;
  bool matched_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<btRigidBody*> cars_;
  btRigidBody* bus_ = nullptr;
  std::unique_ptr<btVehicleRaycaster> caster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
  double t_ = 0;
};

template <class F>
double median_us(F&& step, int rounds, int steps) {
  std::vector<double> per;
  for (int r = 0; r < rounds; ++r) {
    const auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) step();
    per.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / steps);
  }
  std::sort(per.begin(), per.end());
  return per[per.size() / 2];
}

}  // namespace

int main() {
  const Layout lay;
  constexpr int kRounds = 7, kSteps = 1500;  // 30 s of game time a round

  Bare bare(lay, Setup::Defaults), tuned(lay, Setup::Tuned), matched(lay, Setup::Matched);
  Ours ours(lay);
  for (int i = 0; i < 100; ++i) {  // warm up: everything settled and moving
    bare.step();
    tuned.step();
    matched.step();
    ours.frame();
  }
  // Interleave the rounds so that machine noise hits all of them alike.
  std::vector<double> b, t, m, o, f;
  for (int r = 0; r < kRounds; ++r) {
    b.push_back(median_us([&] { bare.step(); }, 1, kSteps));
    t.push_back(median_us([&] { tuned.step(); }, 1, kSteps));
    m.push_back(median_us([&] { matched.step(); }, 1, kSteps));
    ours.world().seconds = 0;
    ours.world().steps = 0;
    f.push_back(median_us([&] { ours.frame(); }, 1, kSteps));
    o.push_back(ours.world().seconds * 1e6 / static_cast<double>(std::max(1L, ours.world().steps)));
  }
  auto med = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double mb = med(b), mt = med(t), mm = med(m), mo = med(o), mf = med(f);
  std::printf("physics step, 50 Hz with %d substep(s): 200 buildings, bus, 20 cars, 40 triggers\n",
              kSubsteps);
  std::printf("  statics in our world: %zu, live contact pairs: %zu\n",
              ours.bullet_world().static_count(), ours.bullet_world().live_pairs());
  std::printf("  bare Bullet (defaults)   %8.1f us/step\n", mb);
  std::printf("  bare Bullet (our tuning) %8.1f us/step\n", mt);
  std::printf("  bare Bullet (matched)    %8.1f us/step  (our groups, masks and wheel test)\n", mm);
  std::printf("  our world step           %8.1f us/step\n", mo);
  std::printf("  whole engine fixed step  %8.1f us/step\n", mf);
  std::printf("  ratio ours / bare         %6.2f\n", mo / mb);
  std::printf("  ratio ours / bare tuned   %6.2f\n", mo / mt);
  std::printf("  ratio ours / bare matched %6.2f  (target <= 1.1: the honest figure)\n", mo / mm);
  {
    auto* bus = ours.engine().find("bus");
    std::printf("  buses: ours %.1f km/h at (%.1f, %.1f), matched bare %.1f km/h at (%.1f, %.1f)\n",
                bus->get<veh::VehicleController>()->speed_kmh(), bus->transform().position().x,
                bus->transform().position().z, matched.bus_kmh(), matched.bus_pos().x(),
                matched.bus_pos().z());
  }
  std::printf("  simulated s per wall s    %8.0f  (engine frames of one fixed step)\n",
              1e6 * kDt / mf);
  return 0;
}
