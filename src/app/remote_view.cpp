/*
 * Turns the state of the engine into JSON for a remote driver: one call gives the current frame,
 * another gives the level's route once per scene load. Both first compare the engine's load count
 * with the one last seen and, when it has moved, reset mode, level and route tracking, so either
 * may be called first. The frame collects buttons and the top panel in whatever scene is up, and
 * fills in the bus and level fields only when a gameplay component exists. Fields without a value
 * are written as null, so the frame object keeps the same keys.
 */
#include "app/remote_view.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "autopilot/autopilot_drive.h"
#include "driving/boarding_clock.h"
#include "driving/gameplay.h"
#include "driving/guidance.h"
#include "driving/level_targets.h"
#include "driving/rescue.h"
#include "menu/mainmanu.h"
#include "platform/ui_router.h"
#include "platform/vehicle.h"
#include "props/toool.h"
#include "props/train.h"

namespace app {

using json = nlohmann::ordered_json;

namespace {

// A number with that many decimals, as short as it reads (no -0).
double round_to(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Adding 0.0 turns a negative zero into a plain one: -0.004 at 2 decimals rounds to -0.0 and
  // comes out as 0.0.
  return std::round(v * scale) / scale + 0.0;
}

const char* mark_name(RouteMark::Kind k) {
  switch (k) {
    case RouteMark::Stop:
      return "stop";
    case RouteMark::Toll:
      return "toll";
    case RouteMark::Gate:
      return "gate";
    case RouteMark::Crossing:
      return "crossing";
    case RouteMark::Zebra:
      return "zebra";
    case RouteMark::Junction:
      return "junction";
    case RouteMark::End:
      return "end";
  }
  // Reached only by a value outside the cases above, so that the function returns a string for it
  // too.
  return "end";
}

// Ground plane only, x then z: the height is dropped.
json point(eng::Vec3 p) {
  return json::array({round_to(p.x, 2), round_to(p.z, 2)});
}

// Degrees about +Y, 0 facing -Z; a left turn raises it (the level files' convention).
double heading_of(eng::Vec3 forward) {
  // A forward of (0, 0, -1) gives atan2(0, 1) = 0 and one of (-1, 0, 0) gives atan2(1, 0) = 90.
  // Rounding comes before the wrap: -0.004 becomes 0 here, where wrapping first would let it round
  // up to 360.
  const double h = round_to(glm::degrees(std::atan2(-forward.x, -forward.z)), 2);
  return h < 0 ? h + 360.0 : h >= 360.0 ? h - 360.0 : h;
}

}  // namespace

void RemoteView::follow_level() {
  // The load count is compared, not the scene's name, so loading the same level again also starts
  // afresh.
  if (e_.scenes().loads() == seen_load_) return;
  seen_load_ = e_.scenes().loads();
  mode_ = nullptr;
  level_ = 0;
  tracking_ = false;
  station_ = 0.0f;
  load_t_ = e_.time().unscaled_time();
  if (e_.scenes().active_name() != "gameplay") return;
  // The game-wide state the scene was built from (the level buttons set it before the load).
  const int pk = mainmanu::pk_levelno, pr = mainmanu::pr_levelno;
  // Pickup wins if both numbers are in range. If neither is, mode_ stays null, which stops the
  // route and the next halt from being given.
  if (pk >= 1 && pk <= 10) {
    mode_ = "pickup";
    level_ = pk;
  } else if (pr >= 1 && pr <= 10) {
    mode_ = "parking";
    level_ = pr;
  }
}

std::optional<json> RemoteView::route() {
  follow_level();
  const LevelBuildResult* lvl = e_.service<LevelBuildResult>();
  // The load is marked as sent only once the level data is there, so a call that comes too early
  // leaves the route for a later one.
  if (!mode_ || !lvl || route_sent_for_ == seen_load_) return std::nullopt;
  route_sent_for_ = seen_load_;
  const RouteInfo& r = lvl->route;
  json out{
      {"type", "route"}, {"mode", mode_}, {"level", level_}, {"length_m", round_to(r.length_m, 2)}};
  // The lane's centre line, a point every 2 m or so (the first and last always).
  json line = json::array();
  float last_s = -1e9f;
  for (std::size_t i = 0; i < r.path.size(); ++i) {
    // Falls back on the point's index when path_s is shorter than path.
    const float s = i < r.path_s.size() ? r.path_s[i] : static_cast<float>(i);
    // 1.95 rather than 2 leaves room for float error. Points at 0, 0.5, 1, 1.5, 2 and 2.5 give 0,
    // 2 and 2.5, the last because it ends the path.
    if (i == 0 || i + 1 == r.path.size() || s - last_s >= 1.95f) {
      line.push_back(point(r.path[i]));
      last_s = s;
    }
  }
  out["centreline"] = line;
  json stops = json::array();
  for (const RouteStop& s : r.stops)
    stops.push_back({{"halt", point(s.halt)}, {"station", round_to(s.station, 2)}});
  out["stops"] = stops;
  json marks = json::array();
  for (const RouteMark& m : r.marks)
    marks.push_back(
        {{"kind", mark_name(m.kind)}, {"station", round_to(m.s, 2)}, {"at", point(m.pos)}});
  out["marks"] = marks;
  // Made a std::string so that the text is compared, not the pointers.
  if (std::string(mode_) == "parking")
    out["bay"] = {{"at", point(r.bay)},
                  {"heading", round_to(r.bay_heading, 2)},
                  {"reverse", r.reverse_into_bay}};
  else
    out["bay"] = nullptr;
  return out;
}

// Parking measures a straight line on the ground from the bus's position to the bay; pickup
// measures along the route from the bus's front. The pickup branch also moves station_, which the
// next call searches around.
json RemoteView::next_halt(eng::Vec3 bus, float served_until) {
  const LevelBuildResult* lvl = e_.service<LevelBuildResult>();
  if (!lvl || !mode_) return nullptr;
  const RouteInfo& r = lvl->route;
  if (std::string(mode_) == "parking") {
    const float d = glm::length(eng::Vec2(r.bay.x - bus.x, r.bay.z - bus.z));
    return {{"kind", "bay"}, {"distance", round_to(d, 2)}};
  }
  // The search below reads path and path_s with one index, so their sizes must match.
  if (r.path.empty() || r.path_s.size() != r.path.size()) return nullptr;
  // The bus's station: the nearest centre-line point, near where it was last seen (a route may
  // pass close to itself), anywhere when nothing is near there.
  auto nearest = [&](float from, float to) {
    float best_d = 1e30f, best_s = -1.0f;
    for (std::size_t i = 0; i < r.path.size(); ++i) {
      if (r.path_s[i] < from || r.path_s[i] > to) continue;
      const float d = glm::length(eng::Vec2(r.path[i].x - bus.x, r.path[i].z - bus.z));
      if (d < best_d) {
        best_d = d;
        best_s = r.path_s[i];
      }
    }
    return std::make_pair(best_d, best_s);
  };
  // Last seen at 100, the bus is looked for between 70 and 160, so a stretch at 300 that runs
  // alongside cannot capture it. Without tracking, the huge distance forces the full search below.
  auto [d, s] =
      tracking_ ? nearest(station_ - 30.0f, station_ + 60.0f) : std::make_pair(1e30f, -1.0f);
  if (d > 15.0f) std::tie(d, s) = nearest(-1e30f, 1e30f);
  if (s < 0) return nullptr;
  tracking_ = true;
  station_ = s;
  const float front = s + ap::kFrontOverhang;
  // The first mark in list order that qualifies is the answer. With the front at 106, a mark at
  // 104.5 is still reported, as -1.5, while one at 104 is not.
  for (const RouteMark& m : r.marks)
    if (m.kind == RouteMark::Stop && m.s <= served_until)
      continue;                   // served: the bus goes by it now
    else if (m.s > front - 2.0f)  // a halt the front has not yet passed by more than 2 m
      return {{"kind", mark_name(m.kind)}, {"distance", round_to(m.s - front, 2)}};
  return nullptr;
}

// What holds the bus (frozen at a stop, the toll or the end), what blocks it, the chances left
// and the crossing's barrier and lights.
void RemoteView::add_level_state(json& out, const gameplay& gp) {
  // mode_ is tested first because a std::string must not be built from a null pointer.
  out["chances"] = mode_ && std::string(mode_) == "parking" ? json(gp.fail_count) : json(nullptr);
  auto shown = [](const eng::GameObject* o) { return o && o->active_in_hierarchy(); };
  const eng::RigidBody* body = gp.object().get<eng::RigidBody>();
  json held = nullptr;
  if (body && body->is_kinematic()) {
    // The finish is tested before the stop and the toll is what remains, so a shown finish panel
    // decides even while the door is in its stop state.
    const bool finish = shown(gp.last_camera) || shown(gp.alarm_sound) || shown(gp.particals) ||
                        shown(gp.pk_cmpltpanel) || shown(gp.pr_cmpltpanel) ||
                        shown(gp.pr_failpanel) || shown(gp.loading_pnl);
    const bool stop = gp.door == gameplay::door_at_stop;
    held = {{"at", finish ? "finish" : stop ? "stop" : "toll"}, {"boarding_s", nullptr}};
    for (const driving::BoardingClock* c : e_.find_components<driving::BoardingClock>())
      if (stop && !finish && c->seconds_left() > 0.0f)
        held["boarding_s"] = round_to(c->seconds_left(), 1);
  }
  out["held"] = held;
  json blocked = nullptr;
  if (const auto* r = gp.object().get<driving::Rescue>(); r && !r->blocked().empty())
    blocked = r->blocked();
  out["blocked"] = blocked;
  json crossing = nullptr;
  // Trains with neither light are skipped; of the others, the last one found is reported.
  for (const train* t : e_.find_components<train>()) {
    if (!t->red_light && !t->green_light) continue;
    // Lifting takes precedence over the green light, so "lifting" can go with "green" lights.
    // Anything but a shown green light counts as red.
    const bool lifting = t->b1 && t->b1->enabled();
    const bool green = shown(t->green_light);
    crossing = {{"barrier", lifting ? "lifting"
                            : green ? "up"
                                    : "down"},
                {"lights", green ? "green" : "red"},
                {"train", shown(t->traain)}};
  }
  out["crossing"] = crossing;
}

json RemoteView::frame() {
  follow_level();
  json out{{"type", "frame"},
           {"frame", e_.time().frame_count()},
           {"t", round_to(e_.time().unscaled_time(), 3)},
           {"scene", e_.scenes().active_name()}};
  out["mode"] = mode_ ? json(mode_) : json(nullptr);
  out["level"] = mode_ ? json(level_) : json(nullptr);
  out["level_t"] = mode_ ? json(round_to(e_.time().unscaled_time() - load_t_, 3)) : json(nullptr);

  // Buttons a finger could press now: shown, interactable and not covered.
  std::set<std::string> ops;
  for (eng::Button* b : e_.find_components<eng::Button>())
    if (!b->op.empty() && e_.ui().touchable(*b)) ops.insert(b->op);
  // The set gives the names sorted and once each, even if two touchable buttons share an
  // operation.
  out["buttons"] = ops;

  gameplay* gp = nullptr;
  if (auto v = e_.find_components<gameplay>(); !v.empty()) gp = v.front();
  std::vector<eng::GameObject*> panels;
  if (gp)
    panels = {gp->loading_pnl, gp->pk_cmpltpanel, gp->pr_cmpltpanel, gp->pr_failpanel,
              gp->pausepanel};
  for (toool* t : e_.find_components<toool>()) panels.push_back(t->tool_panel);
  if (auto v = e_.find_components<mainmanu>(); !v.empty()) {
    const mainmanu* m = v.front();
    panels.insert(panels.end(), {m->mainmnau_panel, m->bus_selection_panel, m->mode_panel,
                                 m->pick_level, m->parking_level, m->exit_panel, m->loading_panel});
  }
  // The panel drawn on top of the others that are shown.
  const eng::GameObject* top = nullptr;
  int top_at = -1, at = 0;
  // Each element is traced up through its parents to the nearest listed panel, and later elements
  // replace earlier ones: with 0 to 4 under one panel and 5 to 7 under another, the second is
  // named. Null entries in panels do no harm, as the walk stops before o is null.
  for (const eng::UiElement& el : e_.ui_elements()) {
    for (const eng::GameObject* o = &el.graphic->object(); o; o = o->parent())
      if (std::find(panels.begin(), panels.end(), o) != panels.end() && at > top_at) {
        top = o;
        top_at = at;
        break;
      }
    ++at;
  }
  out["panel"] = top ? json(top->name()) : json(nullptr);

  // Set to null before the early return, so a menu frame has these keys too; ordered_json keeps
  // them in this order when they are filled in later.
  out["bus"] = nullptr;
  out["gear"] = nullptr;
  out["engine_on"] = nullptr;
  out["cue"] = nullptr;
  out["next"] = nullptr;
  for (const char* k : {"chances", "held", "blocked", "crossing"}) out[k] = nullptr;
  if (!gp) return out;
  const eng::Transform& t = gp->object().transform();
  const eng::Vec3 pos = t.position(), fwd = t.forward();
  double speed = 0;
  if (auto* vc = gp->object().get<veh::VehicleController>()) {
    speed = vc->forward_speed_kmh();
    out["gear"] = vc->reverse ? "R" : vc->neutral ? "N" : "D";
    out["engine_on"] = vc->engine_running;
  }
  out["bus"] = {{"x", round_to(pos.x, 2)},
                {"y", round_to(pos.y, 2)},
                {"z", round_to(pos.z, 2)},
                {"heading", heading_of(fwd)},
                {"speed_kmh", round_to(speed, 2)}};
  // The cue as the driver's display shows it (it lights before the bend), else as it sounds.
  const auto guides = e_.find_components<driving::Guidance>();
  const driving::Guidance* guide = guides.empty() ? nullptr : guides.front();
  if (guide && guide->cue_side() != 0)
    out["cue"] = guide->cue_side() < 0 ? "left" : "right";
  else if (gp->turnleft_sound && gp->turnleft_sound->is_playing())
    out["cue"] = "left";
  else if (gp->turnright_sound && gp->turnright_sound->is_playing())
    out["cue"] = "right";
  // Without guidance, -1 means that no stop at station 0 or beyond counts as served.
  const float served = guide ? guide->served_until() : -1.0f;
  out["next"] = next_halt(pos, served);
  add_level_state(out, *gp);
  return out;
}

}  // namespace app
