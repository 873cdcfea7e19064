// The autopilot plays one level as a player would: menu buttons, engine, belt, then it drives the
// route the level file describes (read back from the built level, never teleporting the bus),
// halts where the route asks (stops, toll, gate, crossing, zebra, junction, terminal) and presses
// what a player presses there. Parking levels are driven leg by leg, forwards and in reverse.
#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "autopilot/autopilot_drive.h"
#include "driving/gameplay.h"
#include "driving/level_parts.h"
#include "driving/level_targets.h"
#include "platform/ui_router.h"
#include "platform/vehicle.h"
#include "state/keys.h"

namespace {

eng::Vec2 flat(const eng::Vec3& v) {
  return {v.x, v.z};
}

constexpr float kCruise = 50.0f / 3.6f;      // m/s on open road
constexpr float kLateralAccel = 1.6f;        // m/s^2 through bends
constexpr float kComfortDecel = 1.4f;        // m/s^2 when planning to slow down
constexpr float kCreep = 2.0f;               // m/s into a stop's zone
constexpr float kParkForward = 7.0f / 3.6f;  // m/s in the yard
constexpr float kParkReverse = 5.0f / 3.6f;
constexpr double kThink = 1.5;  // seconds a held driver looks before pressing

enum class Phase { Menu, WaitScene, Start, Drive, Finished };

}  // namespace

struct Autopilot::State {
  eng::Engine& e;
  Mode mode;
  int level;
  Phase phase = Phase::Menu;
  std::vector<std::string> menu_ops;
  std::size_t menu_step = 0;
  double next_action = 0.0;  // unscaled time of the next button press
  double now = 0.0;
  bool finished = false, won = false;
  double finish_time = 0.0;

  // The driving scene.
  gameplay* gp = nullptr;
  veh::VehicleController* vc = nullptr;
  eng::RigidBody* body = nullptr;
  const LevelBuildResult* level_info = nullptr;
  std::unique_ptr<ap::Tracker> track;
  double scene_time = 0.0;  // unscaled time the scene was found
  bool started = false, belted = false;

  // Route progress.
  std::size_t next_mark = 0;
  bool was_frozen = false;
  bool door_pressed = false, coin_pressed = false;
  double green_since = -1.0;
  int leg = 0;
  double leg_wait_until = -1.0;
  std::map<eng::GameObject*, eng::Vec2> last_pos;
  std::map<eng::GameObject*, eng::Vec2> vel;

  State(eng::Engine& eng_, Mode m, int n) : e(eng_), mode(m), level(n) {
    const std::string num = std::to_string(n);
    menu_ops = {"maintobus", "bustomod", m == Mode::Pickup ? "modetopick" : "modetoparking",
                (m == Mode::Pickup ? "pk_level" : "parking_level") + num};
  }

  void frame(double t);
  void menu();
  bool find_scene();
  void drive();
  void drive_pickup();
  void drive_parking();
  float halt_speed(float s_front);
  // What a mark asks of the bus: a speed to hold at it (< 0: none), or that it is passed.
  struct AtMark {
    float v = -1.0f;
    bool done = false;
  };
  AtMark at_mark(const RouteMark& m, float d, bool frozen);
  AtMark at_stop(const RouteMark& m, bool frozen);
  AtMark at_toll(bool frozen);
  AtMark at_gate_or_crossing(const RouteMark& m);
  AtMark at_zebra(const RouteMark& m, float d);
  AtMark at_junction(const RouteMark& m, float d);
  void pass_mark(const RouteMark& m);
  void track_movers(float dt);
  float movers_speed(eng::Vec2 front, eng::Vec2 fwd, float s_front);
  void apply(const ap::Pedals& p, float steer, bool reverse);
  void check_outcome();
  // A line of the engine's trace (with --trace), for following a run.
  void note(const std::string& what) {
    if (e.tracing()) e.trace("autopilot: " + what);
  }
};

Autopilot::Autopilot(eng::Engine& engine, Mode mode, int level)
    : s_(std::make_unique<State>(engine, mode, level)) {}

Autopilot::~Autopilot() = default;

bool Autopilot::finished() const {
  return s_->finished;
}
bool Autopilot::won() const {
  return s_->won;
}
double Autopilot::finish_time() const {
  return s_->finish_time;
}
double Autopilot::level_time() const {
  if (!s_->gp) return -1.0;
  return (s_->finished ? s_->finish_time : s_->now) - s_->scene_time;
}
std::string Autopilot::describe() const {
  return std::string(s_->mode == Mode::Pickup ? "pickup " : "parking ") + std::to_string(s_->level);
}

void Autopilot::before_frame(double unscaled_now) {
  s_->frame(unscaled_now);
}

void Autopilot::State::frame(double t) {
  const float dt = static_cast<float>(std::max(0.0, t - now));
  now = t;
  if (finished) return;
  switch (phase) {
    case Phase::Menu:
      menu();
      break;
    case Phase::WaitScene:
      if (find_scene()) phase = Phase::Start;
      break;
    case Phase::Start:
      // Engine first, then the belt once its reminder shows; the engine runs 2 s after START.
      if (now < next_action) break;
      if (!started) {
        if (e.ui().press_op("startbus")) started = true;
        next_action = now + 0.5;
      } else if (!belted) {
        if (e.ui().press_op("seat")) belted = true;
        next_action = now + 0.3;
        if (now - scene_time > 8.0) belted = true;  // no reminder: drive on
      } else if (vc->engine_running) {
        phase = Phase::Drive;
      }
      break;
    case Phase::Drive:
      track_movers(dt);
      drive();
      check_outcome();
      break;
    case Phase::Finished:
      break;
  }
}

void Autopilot::State::menu() {
  if (menu_step == 0) {
    // Open the level the way a player who has won the ones before it would find it.
    const char* key = mode == Mode::Pickup ? keys::levels : keys::levelss;
    if (e.store().get_int(key) < level) e.store().set_int(key, level);
  }
  if (now < next_action) return;
  if (menu_step < menu_ops.size()) {
    if (e.ui().press_op(menu_ops[menu_step])) {
      ++menu_step;
      next_action = now + 0.6;
    }
    return;
  }
  phase = Phase::WaitScene;
}

bool Autopilot::State::find_scene() {
  if (e.scenes().active_name() != "gameplay") return false;
  level_info = e.service<LevelBuildResult>();
  auto gps = e.find_components<gameplay>(true);
  if (!level_info || gps.empty()) return false;
  gp = gps.front();
  vc = gp->object().get<veh::VehicleController>();
  body = gp->object().get<eng::RigidBody>();
  if (!vc || !body) return false;
  const RouteInfo& r = level_info->route;
  track = std::make_unique<ap::Tracker>(
      ap::rear_axle_path(r.path, r.path_reverse, r.path_leg, r.path_s));
  scene_time = now;
  next_action = now + 1.0;
  return !track->empty();
}

void Autopilot::State::check_outcome() {
  if (!gp) return;
  auto shown = [](eng::GameObject* o) { return o && o->active_in_hierarchy(); };
  if (shown(gp->pk_cmpltpanel) || shown(gp->pr_cmpltpanel)) {
    finished = won = true;
  } else if (shown(gp->pr_failpanel)) {
    finished = true;
  }
  if (finished) {
    note(won ? "the level is won" : "the level is lost");
    finish_time = now;
    phase = Phase::Finished;
    apply({}, 0.0f, false);
  }
}

void Autopilot::State::apply(const ap::Pedals& p, float steer, bool reverse) {
  if (!vc) return;
  vc->throttle = p.throttle;
  vc->brake = p.brake;
  vc->steer = steer;
  if (vc->reverse != reverse) {
    // The selector, as a finger would set it; it writes the vehicle's gear too.
    if (gp && gp->g) gp->g->position = reverse ? 2 : 0;
    vc->reverse = reverse;
    vc->neutral = false;
  }
}

void Autopilot::State::track_movers(float dt) {
  if (!level_info || dt <= 0.0f) return;
  for (eng::GameObject* m : level_info->movers) {
    const eng::Vec2 p = flat(m->transform().position());
    auto it = last_pos.find(m);
    if (it != last_pos.end()) vel[m] = (p - it->second) / dt;
    last_pos[m] = p;
  }
}

void Autopilot::State::drive() {
  if (mode == Mode::Pickup)
    drive_pickup();
  else
    drive_parking();
}

// At a stop: creep into the zone; it freezes the bus; then the door, then on when released.
Autopilot::State::AtMark Autopilot::State::at_stop(const RouteMark& m, bool frozen) {
  if (frozen && gp->door == gameplay::door_at_stop) {
    if (!was_frozen) next_action = now + kThink;  // a look at the door camera first
    was_frozen = true;
    if (!door_pressed && now >= next_action && e.ui().press_op("dooranimation")) {
      door_pressed = true;
      note("opened the door at stop " + std::to_string(m.index + 1));
    }
    return {0.0f, false};
  }
  if (was_frozen && !frozen) return {-1.0f, true};
  return {kCreep, false};
}

// At the toll: creep in; frozen there, read the panel and pay; on once the bus is free.
Autopilot::State::AtMark Autopilot::State::at_toll(bool frozen) {
  if (frozen) {
    if (!was_frozen) next_action = now + kThink;  // read the toll panel
    was_frozen = true;
    if (!coin_pressed && now >= next_action && e.ui().press_op("coin")) {
      coin_pressed = true;
      note("paid the toll");
    }
    return {0.0f, false};
  }
  if (was_frozen) return {-1.0f, true};
  return {kCreep, false};
}

// The toll gate: wait until its animation has opened it. The crossing: wait for the green light
// to have shown a moment.
Autopilot::State::AtMark Autopilot::State::at_gate_or_crossing(const RouteMark& m) {
  if (m.kind == RouteMark::Gate) {
    const eng::Animator* a = level_info->toll_gate;
    const bool open = !a || (a->enabled() && a->time() >= a->length() - 1e-3f);
    return open ? AtMark{-1.0f, true} : AtMark{0.0f, false};
  }
  const eng::GameObject* green = level_info->crossing.green_light;
  if (!green) return {-1.0f, true};
  if (green->active_self()) {
    if (green_since < 0) green_since = now;
    if (now - green_since > 2.3) return {-1.0f, true};
  }
  return {0.0f, false};
}

// A zebra: stop while someone walks on it, else drive over it.
Autopilot::State::AtMark Autopilot::State::at_zebra(const RouteMark& m, float d) {
  if (d < -1.0f) return {-1.0f, true};
  for (eng::GameObject* m2 : level_info->movers)
    if (auto* w = m2->get<driving::ZebraWalker>();
        w && w->on_road() && glm::length(flat(m2->transform().position()) - flat(m.pos)) < 8.0f)
      return {0.0f, false};
  return {-1.0f, false};
}

// A junction: wait while a car is in it or coming at it and close.
Autopilot::State::AtMark Autopilot::State::at_junction(const RouteMark& m, float d) {
  if (d < -(8.0f + ap::kFrontOverhang)) return {-1.0f, true};
  const RouteJunction& j = level_info->route.junctions[m.index];
  const eng::Vec2 c = flat(j.centre);
  const eng::Vec2 along = {-std::sin(glm::radians(j.heading)), -std::cos(glm::radians(j.heading))};
  const eng::Vec2 across = {along.y * -1.0f, along.x};  // any unit normal
  bool busy = false;
  for (eng::GameObject* car : j.cars) {
    const eng::Vec2 q = flat(car->transform().position()) - c;
    const float a = std::abs(glm::dot(q, along)), x = glm::dot(q, across);
    const eng::Vec2 cv = vel.count(car) ? vel[car] : eng::Vec2(0.0f);
    const float closing = -glm::dot(cv, across) * (x > 0 ? 1.0f : -1.0f);
    if (a < 6.0f && (std::abs(x) < 8.5f || (closing > 0.5f && std::abs(x) < 26.0f))) busy = true;
  }
  return {busy && d > -2.0f ? 0.0f : -1.0f, false};
}

Autopilot::State::AtMark Autopilot::State::at_mark(const RouteMark& m, float d, bool frozen) {
  switch (m.kind) {
    case RouteMark::Stop:
      return at_stop(m, frozen);
    case RouteMark::Toll:
      return at_toll(frozen);
    case RouteMark::Gate:
    case RouteMark::Crossing:
      return at_gate_or_crossing(m);
    case RouteMark::Zebra:
      return at_zebra(m, d);
    case RouteMark::Junction:
      return at_junction(m, d);
    case RouteMark::End:
      return {frozen ? 0.0f : 3.0f, false};
  }
  return {};
}

void Autopilot::State::pass_mark(const RouteMark& m) {
  static const char* names[] = {"stop", "toll", "gate", "crossing", "zebra", "junction", "end"};
  note(std::string("passed the ") + names[m.kind] + " at " + std::to_string(static_cast<int>(m.s)) +
       " m");
  ++next_mark;
  was_frozen = door_pressed = coin_pressed = false;
  green_since = -1.0;
}

// Speed limit from the next halts of the route, handling what the bus meets there.
float Autopilot::State::halt_speed(float s_front) {
  const RouteInfo& r = level_info->route;
  const bool frozen = body->is_kinematic();
  float limit = kCruise;
  while (next_mark < r.marks.size()) {
    const RouteMark& m = r.marks[next_mark];
    const float d = m.s - s_front;
    const AtMark at = at_mark(m, d, frozen);
    if (at.done) {
      pass_mark(m);
      continue;
    }
    if (at.v >= 0.0f) {
      // Pull up at the halt: the front reaches it at at.v.
      const float stop_d = d - (at.v == 0.0f ? 0.8f : -1.5f);
      limit = std::min(limit, at.v == 0.0f && stop_d <= 0.0f
                                  ? 0.0f
                                  : ap::approach_speed(stop_d, at.v, kComfortDecel));
    }
    // Later marks matter only once this one is settled, except that a far one may still slow
    // the bus earlier: look one mark ahead.
    if (next_mark + 1 < r.marks.size()) {
      const RouteMark& n2 = r.marks[next_mark + 1];
      const float d2 = n2.s - s_front;
      const bool stops_there = n2.kind != RouteMark::Zebra && n2.kind != RouteMark::Junction;
      if (stops_there)
        limit =
            std::min(limit, ap::approach_speed(d2 - 0.8f, n2.kind == RouteMark::End ? 3.0f : kCreep,
                                               kComfortDecel));
    }
    break;
  }
  return limit;
}

float Autopilot::State::movers_speed(eng::Vec2 front, eng::Vec2 fwd, float s_front) {
  float limit = kCruise;
  for (eng::GameObject* m : level_info->movers) {
    if (!m->active_in_hierarchy()) continue;
    const eng::Vec2 q = flat(m->transform().position());
    const float ahead = glm::dot(q - front, fwd);
    if (ahead < -1.0f || ahead > 30.0f) continue;
    const float off = track->lateral_distance(q, s_front + ahead, 12.0f);
    if (off > 2.7f) continue;  // beside the bus's way (a pedestrian waiting at the kerb)
    limit = std::min(limit, ahead < 3.5f ? 0.0f : ap::approach_speed(ahead - 3.5f, 0.0f, 2.5f));
  }
  return limit;
}

void Autopilot::State::drive_pickup() {
  const eng::Transform& t = gp->object().transform();
  const eng::Vec2 pos = flat(t.position()), fwd = glm::normalize(flat(t.forward())),
                  right = glm::normalize(flat(t.right()));
  const eng::Vec2 rear = pos - fwd * ap::kRearAxle;
  const float s_rear = track->project(rear);  // the station of the bus's centre
  const float s_front = s_rear + ap::kFrontOverhang;
  const float v = vc->forward_speed_kmh() / 3.6f;

  // Steering: pure pursuit on the rear axle, looking further ahead when faster.
  const float ld = std::clamp(5.0f + 0.8f * std::abs(v), 6.0f, 18.0f);
  const float kmh = std::abs(v) * 3.6f;
  const float lock = vc->steer_lock_degrees(kmh);
  const float steer =
      ap::pursuit_steer(rear, fwd, right, track->point_at(s_rear + ld), false, lock);

  // Speed: bends ahead, halts, people and cars in the way.
  float target = kCruise;
  for (float a = 0.0f; a <= 70.0f; a += 4.0f) {
    const float k = track->curvature_at(s_rear + a + 4.0f);
    if (k < 1e-3f) continue;
    const float vb = std::sqrt(kLateralAccel / k);
    target = std::min(target, ap::approach_speed(a, vb, kComfortDecel));
  }
  target = std::min(target, halt_speed(s_front));
  target = std::min(target, movers_speed(pos + fwd * ap::kFrontOverhang, fwd, s_front));
  apply(ap::speed_control(v, target), steer, false);
}

void Autopilot::State::drive_parking() {
  const eng::Transform& t = gp->object().transform();
  const eng::Vec2 pos = flat(t.position()), fwd = glm::normalize(flat(t.forward())),
                  right = glm::normalize(flat(t.right()));
  const eng::Vec2 rear = pos - fwd * ap::kRearAxle;
  const auto& pts = track->points();
  const int last_leg = pts.back().leg;
  const bool reverse = [&] {
    for (const auto& p : pts)
      if (p.leg == leg) return p.reverse;
    return false;
  }();
  const float s = track->project(rear, leg);
  const float end = track->leg_end(leg);
  const float v = vc->forward_speed_kmh() / 3.6f * (reverse ? -1.0f : 1.0f);  // along travel
  // The last leg ends with the bus standing in the bay, which is when its zone counts.
  const float goal = end;
  const float remaining = goal - s;

  const float ld = 4.0f;
  const float lock = vc->steer_lock_degrees(std::abs(v) * 3.6f);
  const float steer =
      ap::pursuit_steer(rear, fwd, right, track->point_on_leg(s + ld, leg), reverse, lock);
  if (leg_wait_until >= 0.0) {
    // Stopped at the end of a leg: shift and turn the wheels for the next one, then go.
    apply({0.0f, 1.0f}, steer, reverse);
    if (now >= leg_wait_until) leg_wait_until = -1.0;
    return;
  }
  if (remaining <= 0.15f && leg < last_leg) {
    if (std::abs(v) < 0.08f) {
      ++leg;
      leg_wait_until = now + 1.0;
      bool next_reverse = false;
      for (const auto& p : pts)
        if (p.leg == leg) next_reverse = p.reverse;
      note("leg " + std::to_string(leg + 1) + (next_reverse ? " in reverse" : " forwards"));
    }
    apply({0.0f, 1.0f}, steer, reverse);
    return;
  }
  const float cap = reverse ? kParkReverse : kParkForward;
  float target = std::min(cap, ap::approach_speed(remaining, 0.0f, 0.35f));
  if (leg == last_leg) target = std::max(target, remaining > 0.0f ? 0.35f : 0.0f);
  apply(ap::speed_control(v, target), steer, reverse);
}
