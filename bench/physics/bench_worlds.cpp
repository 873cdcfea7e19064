/*
 * Turns one layout into the same scene twice, once through the engine and once as plain Bullet
 * objects, and times the physics step of each. Ours gives the engine a TimedWorld, which adds its
 * step time to the totals while the frame runs around it; Bare places the cars, steps and reads
 * the bus back itself. Sizes, masses and corner order are written out on both sides, so a change
 * to one needs the same change to the other. Bare reads the layout on each step, so the layout
 * must outlive it.
 */
#include "bench_worlds.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "matched_caster.h"
#include "physics/bullet_world.h"
#include "platform/pathfollow.h"
#include "platform/vehicle.h"

namespace benchphys {

using eng::Vec3;

namespace {

const int kSubsteps = phys::BulletWorld::Config{}.substeps;  // the same stepping as our world
constexpr float kCircle = 45.0f;       // radius of the bus's circle round the origin
constexpr float kSteerDegrees = 7.6f;  // atan(6 m wheelbase / 45 m), to the left

}  // namespace

Layout::Layout() {
  // Buildings on a grid, keeping the middle free for the bus.
  for (int i = 0; i < 20 && buildings.size() < 200; ++i)
    for (int j = 0; j < 20 && buildings.size() < 200; ++j) {
      // Points are taken column by column from x = -300, without the 25 in the middle, and the
      // count reaches 200 at x = 0.
      const Vec3 p(-300.0f + 30.0f * i, 0, -300.0f + 30.0f * j);
      if (std::abs(p.x) < 90.0f && std::abs(p.z) < 90.0f) continue;
      // Heights follow a fixed pattern from 10 to 39 m: i = 1, j = 2 gives 10 + 13 = 23 m.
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
  // Every other loop gets a hold. The 8 m offset equals the loop's half side, so the zone lies
  // across the middle of the second leg and the car passes through it once a lap.
  for (int h = 0; h < 10; ++h)
    holds.push_back({loops[h * 2].center + Vec3(8, 1, 0), Vec3(4, 2, 6)});
}

// Facing along the leg it drives, turning onto a new leg at 360 degrees a second, as our path
// followers do.
eng::Quat Layout::heading_on_loop(const Loop& l, double t) {
  const float side = 2.0f * l.half;
  const float d = std::fmod(static_cast<float>(t) * 8.0f, 4.0f * side);
  // Rounding could bring d / side up to 4, so the leg is held to the last valid index.
  const int leg = std::min(3, static_cast<int>(d / side));
  const Vec3 dirs[4] = {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(-1, 0, 0), Vec3(0, 0, -1)};
  const eng::Quat now = glm::quatLookAt(dirs[leg], Vec3(0, 1, 0));
  const eng::Quat before = glm::quatLookAt(dirs[(leg + 3) % 4], Vec3(0, 1, 0));
  const float into = (d - side * static_cast<float>(leg)) / 8.0f;  // seconds on this leg
  // A quarter turn at 360 degrees a second lasts 0.25 s. At t = 2.125 s, d is 17 m, leg 1 is 0.125
  // s old and the car is halfway round, at 45 degrees.
  return glm::slerp(before, now, std::min(1.0f, into / 0.25f));
}

// The corners run in the order that dirs in heading_on_loop assumes, so place and heading agree.
// At t = 3 s, d is 24 m: leg 1, half done, 8 m in x from the centre.
Vec3 Layout::on_loop(const Loop& l, double t) {
  const float side = 2.0f * l.half;
  float d = std::fmod(static_cast<float>(t) * 8.0f, 4.0f * side);
  const Vec3 c[4] = {l.center + Vec3(-l.half, 0, -l.half), l.center + Vec3(l.half, 0, -l.half),
                     l.center + Vec3(l.half, 0, l.half), l.center + Vec3(-l.half, 0, l.half)};
  const int leg = std::min(3, static_cast<int>(d / side));
  return glm::mix(c[leg], c[(leg + 1) % 4], (d - side * static_cast<float>(leg)) / side);
}

// ------------------------------------------------------------------------------ our scene

// Times the world's step inside the engine.
class TimedWorld : public phys::BulletWorld {
 public:
  // Must be set before the first step, which uses it unchecked; the physics factory in Ours does
  // so.
  BenchWorld* sink = nullptr;
  void step(double dt, std::vector<eng::ContactEvent>& out) override {
    const auto t0 = Clock::now();
    BulletWorld::step(dt, out);
    sink->step_seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++sink->steps;
  }
};

namespace {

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

void build_ours(eng::Engine& e, const Layout& lay) {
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
    // The same corners in the same order as Layout::on_loop, so these cars and the bare world's
    // run the same loops.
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

}  // namespace

Ours::Ours(const Layout& lay) {
  eng::EngineConfig cfg;
  cfg.echo_log = false;
  e_ = std::make_unique<eng::Engine>(cfg);
  // The factory and the scene have to be in place before start(). The world is handed over to the
  // engine, and timed_ is only a borrowed pointer to it.
  e_->set_physics_factory([this](eng::Engine&) {
    auto t = std::make_unique<TimedWorld>();
    t->sink = this;
    timed_ = t.get();
    return t;
  });
  // The layout is captured by reference, so it must still exist whenever the scene is built.
  e_->scenes().register_scene("bench", [&lay](eng::Engine& e) { build_ours(e, lay); });
  e_->start();
}

Ours::~Ours() = default;

void Ours::step() {
  const auto t0 = Clock::now();
  e_->run_frame(kDt);
  frame_seconds += std::chrono::duration<double>(Clock::now() - t0).count();
}

float Ours::bus_kmh() const {
  return e_->find("bus")->get<veh::VehicleController>()->speed_kmh();
}
Vec3 Ours::bus_pos() const {
  return e_->find("bus")->transform().position();
}
std::size_t Ours::static_count() const {
  return timed_->static_count();
}
std::size_t Ours::live_pairs() const {
  return timed_->live_pairs();
}

// ------------------------------------------------------------------------------ bare world

namespace {

// Wheel rays that pass through trigger volumes, as any vehicle in a world with triggers needs.
class SolidRaycaster : public btVehicleRaycaster {
 public:
  explicit SolidRaycaster(btDynamicsWorld* w) : w_(w) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& res) override {
    struct Cb : btCollisionWorld::ClosestRayResultCallback {
      using ClosestRayResultCallback::ClosestRayResultCallback;
      // Ghost zones are flagged as having no contact response, so they are dropped here and cannot
      // hide the ground behind them.
      bool needsCollision(btBroadphaseProxy* p) const override {
        return static_cast<btCollisionObject*>(p->m_clientObject)->hasContactResponse() &&
               ClosestRayResultCallback::needsCollision(p);
      }
    } cb(from, to);
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    w_->rayTest(from, to, cb);
    // A hit on something other than a rigid body counts as none: upcast gives null, and a null
    // return tells the vehicle that the wheel is in the air.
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
// Bullet pairs two objects only if each one's group is in the other's mask, so the cases have to
// agree both ways. Static solids and kinematic bodies leave each other out, so the cars never pair
// with the ground or buildings in the matched world.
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

}  // namespace

Bare::Bare(const Layout& lay, Setup setup) : lay_(lay), matched_(setup == Setup::Matched) {
  const bool tuned = setup != Setup::Defaults;
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
  world_->setGravity(btVector3(0, -9.81f, 0));
  if (tuned) {
    world_->setForceUpdateAllAabbs(false);
    // Split impulse corrects penetration apart from the real velocities, so pushing bodies out
    // adds no bounce. The threshold of zero applies it to every overlapping contact, not just the
    // deeper ones.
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
    // Set after the body is added, because adding a static body puts it to sleep. A sleeping car's
    // bounds would not follow it once the refresh of all bounds is off.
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
  // Well above a wheel's even share of the weight: 144,000 N against 12,000 * 9.81 / 4, about
  // 29,400 N.
  t.m_maxSuspensionForce = 12.0f * 12000.0f;
  if (matched_)
    caster_ = std::make_unique<SlabCaster>(
        *world_, bus_, phys::kStaticSolid | phys::kDynamicBody | phys::kKinematicBody);
  else
    caster_ = std::make_unique<SolidRaycaster>(world_.get());
  vehicle_ = std::make_unique<btRaycastVehicle>(t, bus_, caster_.get());
  vehicle_->setCoordinateSystem(0, 1, 2);
  for (int i = 0; i < 4; ++i) {
    // Wheels 0 and 1 are the front pair, at -z, and 2 and 3 the rear; step() steers and drives by
    // this order. The axles are 3.3 + 2.7 = 6 m apart, the wheelbase behind kSteerDegrees.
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

// The bodies were made with plain new, so they are deleted here, going from the end so that the
// indices stay valid as the list shrinks. The shapes go later, with shapes_.
Bare::~Bare() {
  world_->removeAction(vehicle_.get());
  for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
    btCollisionObject* o = world_->getCollisionObjectArray()[i];
    world_->removeCollisionObject(o);
    delete o;
  }
}

float Bare::bus_kmh() const {
  return bus_->getLinearVelocity().length() * 3.6f;
}
Vec3 Bare::bus_pos() const {
  return phys::to_glm(bus_place_);
}

void Bare::step() {
  // Where the cars and the pedals go is the game's business (untimed, as our path followers and
  // controller are); giving them to Bullet, stepping and reading the bus back is the step.
  t_ += kDt;
  car_places_.resize(cars_.size());
  car_turns_.resize(cars_.size());
  for (std::size_t i = 0; i < cars_.size(); ++i) {
    car_places_[i] = phys::to_bt(Layout::on_loop(lay_.loops[i], t_));
    car_turns_[i] = phys::to_bt(Layout::heading_on_loop(lay_.loops[i], t_));
  }
  // The same rule as Circler's throttle. Below 30 km/h it gives 0.6 * 2.2 * 12,000 = 15,840 N,
  // half of it, 7,920 N, on each of the two rear wheels.
  const float force = bus_kmh() < 30.0f ? 0.6f * 2.2f * 12000.0f * 0.5f : 0.0f;
  const auto t0 = Clock::now();
  for (std::size_t i = 0; i < cars_.size(); ++i)
    cars_[i]->setWorldTransform(btTransform(car_turns_[i], car_places_[i]));
  for (int i = 0; i < 4; ++i) {
    vehicle_->applyEngineForce(i >= 2 ? force : 0.0f, i);
    if (i < 2) vehicle_->setSteeringValue(glm::radians(kSteerDegrees), i);
  }
  // The sliver on top of kDt keeps rounding from leaving the time just short of the last substep.
  // It cannot build up into an extra one, since kSubsteps is also the most Bullet runs per call.
  world_->stepSimulation(static_cast<btScalar>(kDt * 1.0001), kSubsteps,
                         static_cast<btScalar>(kDt / kSubsteps));
  // Read back in the game's terms, a place and a turn, as our world writes the bus's object.
  bus_place_ = bus_->getWorldTransform().getOrigin();
  bus_turn_ = bus_->getWorldTransform().getRotation();
  step_seconds += std::chrono::duration<double>(Clock::now() - t0).count();
  ++steps;
}

void Bare::add_static(Vec3 p, Vec3 size) {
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

// Without masks, Bullet picks the filter from whether the body is static. The cars count as static
// here, since their kinematic flag is set only after they are added.
void Bare::add(btRigidBody* b, int group) {
  if (matched_)
    world_->addRigidBody(b, group, mask_of(group));
  else
    world_->addRigidBody(b);
}

void Bare::add_ghost(Vec3 p, Vec3 size) {
  auto* g = new btGhostObject();
  g->setCollisionShape(own(new btBoxShape(phys::to_bt(size * 0.5f))));
  g->setCollisionFlags(g->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  btTransform t;
  t.setIdentity();
  t.setOrigin(phys::to_bt(p));
  g->setWorldTransform(t);
  if (matched_) {
    world_->addCollisionObject(g, phys::kStaticTrigger, mask_of(phys::kStaticTrigger));
    g->setActivationState(ISLAND_SLEEPING);  // as our world keeps its static triggers
  } else
    world_->addCollisionObject(g);
}

// Bullet takes a body's origin as its centre of mass, so a compound holds the box at an offset and
// the origin stays at ground level. With a mass of 0 the body is static.
btRigidBody* Bare::add_body(Vec3 p, Vec3 size, Vec3 center, float mass, int group) {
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

// Bullet does not free shapes, so they are kept here until the bodies are gone.
btCollisionShape* Bare::own(btCollisionShape* s) {
  shapes_.emplace_back(s);
  return s;
}

}  // namespace benchphys
