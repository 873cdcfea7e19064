#include "levels/level_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "levels/level_json.h"

namespace levels {

namespace {

std::string m(float v) {
  std::ostringstream o;
  o << std::round(v) << " m";
  return o.str();
}

// Metres to a tenth: "3.8 m".
std::string dm(float v) {
  std::ostringstream o;
  o << std::round(v * 10.0f) / 10.0f << " m";
  return o.str();
}

// An arc that only touches a or b does not count, so a feature's stretch may begin exactly where a
// curve ends.
bool straight_between(const RoutePath& r, float a, float b) {
  for (const Piece& p : r.pieces())
    if (p.kind == Piece::Arc && p.s0 < b && p.s0 + p.length > a) return false;
  return true;
}

// a to b is the ground the feature occupies and must share with no other span; sa to sb is often
// longer. f points into the level's feature list, which must not be resized while spans are in
// use.
struct Span {
  const Feature* f;
  float a, b;
  float sa, sb;  // must be straight
};

}  // namespace

// One axis with a gap wider than margin proves the boxes apart; touching boxes count as
// overlapping. Two parallel boxes 2 m wide, side by side with centres 3 m apart, are separate at
// margin 0 (3 > 2) but overlap at margin 1.5 (3 is not > 3.5).
bool overlap(const Box2& a, const Box2& b, float margin) {
  // Separating axis test over the four edge normals.
  const eng::Vec2 ax[4] = {right_of(a.heading), forward_of(a.heading), right_of(b.heading),
                           forward_of(b.heading)};
  const eng::Vec2 d = b.c - a.c;
  for (const eng::Vec2& n : ax) {
    // Half the width of the box's shadow on the axis: a box with half sizes 1 and 2, seen at 45
    // degrees, gives 0.71 + 1.41 = 2.12.
    const float ra =
        a.half.x * std::abs(glm::dot(ax[0], n)) + a.half.y * std::abs(glm::dot(ax[1], n));
    const float rb =
        b.half.x * std::abs(glm::dot(ax[2], n)) + b.half.y * std::abs(glm::dot(ax[3], n));
    if (std::abs(glm::dot(d, n)) > ra + rb + margin) return false;
  }
  return true;
}

Box2 bus_box(const Pose& pose) {
  return {pose.p, {kBusWidth / 2, kBusLength / 2}, pose.heading};
}

// In each box x is across the heading and y along it, so a barrier's or fence's length runs across
// its heading. A cone ignores its heading, and any kind not named here is treated as a fence.
Box2 obstacle_box(const Obstacle& o) {
  if (o.kind == "cone") return {o.p, {0.3f, 0.3f}, 0.0f};
  if (o.kind == "bus") return {o.p, {kBusWidth / 2, kBusLength / 2}, o.heading};
  if (o.kind == "car") return {o.p, {0.95f, 2.25f}, o.heading};
  if (o.kind == "barrier") return {o.p, {o.length / 2, 0.3f}, o.heading};
  return {o.p, {o.length / 2, 0.15f}, o.heading};  // fence
}

Box2 bay_box(const ParkingLevel& p) {
  return {p.bay.p, {p.bay_width / 2, p.bay_length / 2}, p.bay.heading};
}

// Testing the four corners is enough, because both boxes are convex. Slack is how far a corner may
// stick out of the outer box and still pass.
bool inside(const Box2& inner, const Box2& outer, float slack) {
  const eng::Vec2 r = right_of(inner.heading) * inner.half.x,
                  f = forward_of(inner.heading) * inner.half.y;
  const eng::Vec2 ax = right_of(outer.heading), ay = forward_of(outer.heading);
  for (eng::Vec2 c : {inner.c + r + f, inner.c + r - f, inner.c - r + f, inner.c - r - f}) {
    const eng::Vec2 d = c - outer.c;
    if (std::abs(glm::dot(d, ax)) > outer.half.x + slack ||
        std::abs(glm::dot(d, ay)) > outer.half.y + slack)
      return false;
  }
  return true;
}

namespace {

// The route's own shape: long enough, on the ground, never over itself.
void check_route_shape(const LevelData& d) {
  const PickupLevel& p = d.pickup;
  const RoutePath& r = p.route;
  const float len = r.length();
  if (len < 300.0f)
    level_fail(d.file, "route", "a route is at least 300 m long (this one " + m(len) + ")");

  // The scene's ground is 3 km square about the origin.
  for (const eng::Vec2& q : r.sample(10.0f))
    if (std::abs(q.x) > 1400.0f || std::abs(q.y) > 1400.0f)
      level_fail(d.file, "route", "the road leaves the ground (more than 1400 m from the origin)");

  // The road must not run over itself (the builder lays no junction there). Points go into a
  // grid of cells as wide as the distance looked for, so the check is linear in the route's length.
  const auto pts = r.sample(4.0f);
  const float step = len / static_cast<float>(pts.size() - 1);
  const std::size_t gap = static_cast<std::size_t>(std::ceil((p.road_width * 4.0f) / step)) + 1;
  const float reach = p.road_width * 2.5f;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> grid;
  auto cell = [&](float v) { return static_cast<std::int64_t>(std::floor(v / reach)); };
  auto key = [](std::int64_t cx, std::int64_t cz) { return cx * 1000003 + cz; };
  for (std::size_t j = 0; j < pts.size(); ++j) {
    const std::int64_t cx = cell(pts[j].x), cz = cell(pts[j].y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dz = -1; dz <= 1; ++dz) {
        auto it = grid.find(key(cx + dx, cz + dz));
        if (it == grid.end()) continue;
        for (std::size_t i : it->second)
          if (i + gap <= j && glm::length(pts[i] - pts[j]) < reach)
            level_fail(d.file, "route",
                       "the road runs into itself at " + m(step * i) + " and " + m(step * j));
      }
    grid[key(cx, cz)].push_back(j);
  }
}

struct FeatureCounts {
  int stops = 0, tolls = 0, crossings = 0, resets = 0;
};

// One feature on its own: on the road, its own rules; the stretch it needs goes into `spans`.
void check_feature(const LevelData& d, Feature& f, std::vector<Span>& spans, FeatureCounts& n) {
  const RoutePath& r = d.pickup.route;
  const float len = r.length(), half = d.pickup.road_width / 2;
  if (f.at < 0.0f || f.at > len)
    level_fail(d.file, f.field + ".at",
               m(f.at) + " is off the road (the route is " + m(len) + " long)");
  switch (f.kind) {
    case Feature::Stop:
      ++n.stops;
      spans.push_back(
          {&f, f.at - layout::kStopBefore, f.at + layout::kStopAfter, f.at - 25.0f, f.at + 10.0f});
      break;
    case Feature::Toll:
      ++n.tolls;
      spans.push_back(
          {&f, f.at - layout::kTollBefore, f.at + layout::kTollAfter, f.at - 30.0f, f.at + 15.0f});
      break;
    case Feature::Crossing:
      ++n.crossings;
      if (f.at - layout::kTrainZone < 5.0f)
        level_fail(d.file, f.field + ".at", "the crossing's approach zone would be off the road");
      spans.push_back({&f, f.at - layout::kCrossBefore, f.at + layout::kCrossAfter, f.at - 30.0f,
                       f.at + 15.0f});
      break;
    case Feature::Junction: {
      spans.push_back({&f, f.at - layout::kJunctionHalf, f.at + layout::kJunctionHalf,
                       f.at - layout::kJunctionHalf, f.at + layout::kJunctionHalf});
      // The cross street must stay clear of the rest of the route.
      const Pose c = r.at(f.at);
      for (int side = -1; side <= 1; side += 2)
        for (float k = half + 12.0f; k <= f.arm; k += 2.0f) {
          const eng::Vec2 q = c.p + right_of(c.heading) * (side * k);
          if (r.distance_to(q) < half + 6.0f)
            level_fail(d.file, f.field + ".arm",
                       "the cross street runs into the route " + m(k) + " from the junction");
        }
      break;
    }
    case Feature::Zebra:
      spans.push_back({&f, f.at - layout::kZebraHalf, f.at + layout::kZebraHalf,
                       f.at - layout::kZebraHalf, f.at + layout::kZebraHalf});
      break;
    case Feature::Zone:
      if (std::abs(f.offset) > half)
        level_fail(d.file, f.field + ".offset",
                   "a zone " + m(f.offset) + " from the centre line is off the road (half width " +
                       m(half) + ")");
      break;
    case Feature::Reset:
      f.cube = ++n.resets;
      if (n.resets > 6) level_fail(d.file, f.field, "at most six reset zones (cube1 to cube6)");
      break;
    case Feature::Rocks:
      if (f.at + f.spacing * (f.count - 1) > len - layout::kEndClear)
        level_fail(d.file, f.field + ".count", "the rocks run off the end of the road");
      break;
    case Feature::Parked:
      break;
  }
}

// The features' stretches: clear of the ends, on straights, and not over one another.
void check_spans(const LevelData& d, std::vector<Span>& spans) {
  const RoutePath& r = d.pickup.route;
  const float len = r.length();
  for (const Span& s : spans) {
    if (s.a < layout::kStartClear || s.b > len - layout::kEndClear)
      level_fail(
          d.file, s.f->field + ".at",
          "too close to the start or the terminal (" + m(s.f->at) + " on a " + m(len) + " route)");
    if (!straight_between(r, s.sa, s.sb))
      level_fail(d.file, s.f->field + ".at", "must stand on a straight stretch of road");
  }
  // Sorted by where they begin, a span can only overlap the one before it (or an earlier one that
  // reaches further: keep the furthest).
  std::vector<const Span*> order;
  for (const Span& s : spans) order.push_back(&s);
  std::stable_sort(order.begin(), order.end(),
                   [](const Span* x, const Span* y) { return x->a < y->a; });
  const Span* reach = nullptr;
  for (const Span* s : order) {
    if (reach && s->a < reach->b) {
      const bool first = reach->f < s->f;  // name the later one in the file, as before
      level_fail(d.file, (first ? s : reach)->f->field + ".at",
                 "overlaps " + (first ? reach : s)->f->field);
    }
    if (!reach || s->b > reach->b) reach = s;
  }
}

// What the staging tables expect of each level: stops, the toll, the crossing.
void check_feature_counts(const LevelData& d, const FeatureCounts& n) {
  if (n.stops < 1 || n.stops > 4)
    level_fail(d.file, "features",
               "a route has 1 to 4 stops (this one " + std::to_string(n.stops) + ")");
  // The toll booth opens one gate per level, on levels 1 to 9 only.
  if (d.level == 10 && n.tolls > 0)
    level_fail(d.file, "features", "pick-up level 10 has no toll gate to open; remove the toll");
  if (d.level <= 9 && n.tolls != 1)
    level_fail(d.file, "features",
               "pick-up level " + std::to_string(d.level) + " needs exactly one toll (it has " +
                   std::to_string(n.tolls) + ")");
  if (n.crossings > 1) level_fail(d.file, "features", "at most one railway crossing per route");
  const bool needs_crossing = d.level == 1 || d.level == 5 || d.level == 7 || d.level == 8;
  if (needs_crossing && n.crossings == 0)
    level_fail(d.file, "features",
               "pick-up level " + std::to_string(d.level) +
                   " switches its scenery at a railway crossing; add one");
}

}  // namespace

float solid_setback(const RoutePath& r, float s) {
  for (const Piece& p : r.pieces())
    if (p.kind == Piece::Arc && s > p.s0 - kBusLength && s < p.s0 + p.length + kBusLength)
      return layout::kBendSetback;
  return layout::kStraightSetback;
}

Roadside roadside_of(const PickupLevel& p, const Box2& b) {
  const RoutePath& r = p.route;
  const float half = p.road_width / 2, len = r.length();
  const eng::Vec2 ax = right_of(b.heading) * b.half.x, ay = forward_of(b.heading) * b.half.y;
  // The stretch of road beside the box, every half metre (a scan of the whole route for every
  // point of every building made a long route's build twice as slow).
  const float reach = glm::length(b.half) + 12.0f, mid = r.station_of(b.c);
  std::vector<eng::Vec2> road;
  std::vector<float> at;
  for (float s = std::max(0.0f, mid - reach); s <= std::min(len, mid + reach) + 0.01f; s += 0.5f) {
    road.push_back(r.at(s).p);
    at.push_back(s);
  }
  Roadside out;
  // The outline every metre or so: a long wall beside a bend comes nearest between its corners.
  auto look = [&](eng::Vec2 q) {
    float best = 1e9f, st = 0.0f;
    for (std::size_t i = 0; i < road.size(); ++i) {
      const float d = glm::length(q - road[i]);
      if (d < best) {
        best = d;
        st = at[i];
      }
    }
    if (st < 0.5f || st > len - 0.5f) return;  // beyond the ends: the terminal closes the road
    const float clear = best - half, need = solid_setback(r, st);
    if (clear - need < out.margin) out = {clear - need, clear, need, st};
  };
  const eng::Vec2 corner[4] = {b.c - ax - ay, b.c + ax - ay, b.c + ax + ay, b.c - ax + ay};
  for (int k = 0; k < 4; ++k) {
    const eng::Vec2 a = corner[k], e = corner[(k + 1) % 4];
    const int n = std::max(1, static_cast<int>(glm::length(e - a)));
    for (int i = 0; i < n; ++i) look(a + (e - a) * (static_cast<float>(i) / n));
  }
  return out;
}

void check_solids(const LevelData& d, const std::vector<Solid>& solids) {
  for (const Solid& s : solids) {
    const Roadside at = roadside_of(d.pickup, s.box);
    if (at.margin >= -0.01f) continue;
    std::ostringstream o;
    o << "a " << s.what << " stands " << std::round(at.clearance * 10) / 10
      << " m from the road's edge at " << m(at.station) << "; "
      << (at.needed > layout::kStraightSetback ? "near a bend" : "on a straight")
      << " what stops a bus stands " << at.needed << " m back";
    const std::string text = o.str();
    level_fail(d.file, s.field, text);
  }
}

Box2 shelter_box(const PickupLevel& p, const Feature& stop) {
  const Pose q = p.route.at(stop.at);
  const float across = p.road_width / 2 + layout::kShelterGap + layout::kShelterSize.y / 2;
  return {q.p + right_of(q.heading) * across - forward_of(q.heading) * 2.5f,
          {layout::kShelterSize.y / 2, layout::kShelterSize.x / 2},
          q.heading};
}

namespace {

// What the file itself stands beside the road: the stops' shelters.
void check_roadside(const LevelData& d) {
  std::vector<Solid> solids;
  for (const Feature& f : d.pickup.features)
    if (f.kind == Feature::Stop) solids.push_back({shelter_box(d.pickup, f), f.field, "shelter"});
  check_solids(d, solids);
}

}  // namespace

void check_pickup(LevelData& d) {
  check_route_shape(d);
  std::vector<Span> spans;
  FeatureCounts n;
  for (Feature& f : d.pickup.features) check_feature(d, f, spans, n);
  check_spans(d, spans);
  check_feature_counts(d, n);
  check_roadside(d);
  for (Scenery& s : d.pickup.scenery) s.to = std::min(s.to, d.pickup.route.length());
}

namespace {

// Room a driver who is off by a little still finds: straight ahead of the start, coming out of a
// bend, and all the way through the first yards.
void check_yard_room(const LevelData& d, const std::vector<DrivePoint>& pts) {
  const ParkingLevel& p = d.parking;
  const bool gentle = d.level >= 1 && d.level <= layout::kGentleYards;
  auto fail = [&](const Obstacle& o, const std::string& why) { level_fail(d.file, o.field, why); };
  for (float t = 0.0f; t <= layout::kStartRun; t += 0.5f) {
    const Box2 b = bus_box({p.start.p + forward_of(p.start.heading) * t, p.start.heading});
    for (const Obstacle& o : p.obstacles)
      if (overlap(b, obstacle_box(o), layout::kYardRoom))
        fail(o, "stands " + m(glm::dot(o.p - p.start.p, forward_of(p.start.heading))) +
                    " straight ahead of the start; the first " + m(layout::kStartRun) +
                    " straight ahead keep " + m(layout::kYardRoom) + " of room beside the bus");
  }
  float since = 1e9f;  // metres driven since the last bend ended
  int leg = 0;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const DrivePoint& dp = pts[i];
    if (dp.leg != leg) since = 1e9f;  // the bus stood still to change gear
    leg = dp.leg;
    since = dp.bend ? 0.0f : since + glm::length(dp.pose.p - pts[i - 1].pose.p);
    if (!gentle && since >= layout::kAfterBend) continue;
    const Box2 b = bus_box(dp.pose);
    for (const Obstacle& o : p.obstacles) {
      if (!overlap(b, obstacle_box(o), layout::kYardRoom)) continue;
      if (since < layout::kAfterBend && !dp.bend)
        fail(o, "stands beside the bus's way " + m(since) + " after a bend (" +
                    p.drive[dp.leg].field + "); keep " + m(layout::kAfterBend) +
                    " after a bend clear by " + m(layout::kYardRoom));
      if (gentle)
        fail(o, "one of the first yards keeps " + m(layout::kYardRoom) +
                    " of room beside the bus all the way (" + p.drive[dp.leg].field + ")");
    }
  }
  if (gentle && p.bay_width < layout::kGentleBayWidth - 0.01f)
    level_fail(d.file, "bay.width",
               "one of the first yards has a bay at least " + dm(layout::kGentleBayWidth) +
                   " wide (this one " + dm(p.bay_width) + ")");
}

}  // namespace

void check_parking(LevelData& d) {
  ParkingLevel& p = d.parking;
  const Box2 yard{p.yard_centre, p.yard_size * 0.5f, 0.0f};
  auto inside_yard = [&](const Box2& b) {
    // Inside when every corner is inside the axis-aligned yard.
    const eng::Vec2 r = right_of(b.heading) * b.half.x, f = forward_of(b.heading) * b.half.y;
    for (eng::Vec2 c : {b.c + r + f, b.c + r - f, b.c - r + f, b.c - r - f})
      if (std::abs(c.x - yard.c.x) > yard.half.x || std::abs(c.y - yard.c.y) > yard.half.y)
        return false;
    return true;
  };
  if (!inside_yard(bus_box(p.start)))
    level_fail(d.file, "start", "the bus would start outside the yard");
  const Box2 bay{p.bay.p, {p.bay_width / 2, p.bay_length / 2}, p.bay.heading};
  if (!inside_yard(bay)) level_fail(d.file, "bay", "the bay lies outside the yard");
  for (const Obstacle& o : p.obstacles) {
    const Box2 b = obstacle_box(o);
    if (!inside_yard(b)) level_fail(d.file, o.field, "the obstacle stands outside the yard");
    if (overlap(b, bay)) level_fail(d.file, o.field, "the obstacle stands in the bay");
    if (overlap(b, bus_box(p.start), 0.5f))
      level_fail(d.file, o.field, "the obstacle touches the bus at its start point");
  }
  // Follow the manoeuvre: it must end in the bay and keep clear of every obstacle.
  Pose pose = p.start;
  for (Leg& leg : p.drive) {
    leg.start = pose;
    for (const Piece& piece : leg.pieces) pose = advance(pose, piece, piece.length, leg.reverse);
  }
  const auto pts = sample_drive(p, 0.5f);
  for (const DrivePoint& dp : pts) {
    const Box2 b = bus_box(dp.pose);
    const std::string leg = p.drive[dp.leg].field;
    if (!inside_yard(b)) level_fail(d.file, leg, "the manoeuvre leaves the yard");
    for (const Obstacle& o : p.obstacles)
      if (overlap(b, obstacle_box(o), 0.35f))
        level_fail(d.file, o.field, "stands in the bus's way (" + leg + ")");
  }
  const float off = glm::length(pose.p - p.bay.p);
  float dh = std::fmod(std::abs(pose.heading - p.bay.heading), 360.0f);
  dh = std::min(dh, 360.0f - dh);
  if (off > 1.2f || dh > 6.0f) {
    std::ostringstream o;
    o << "the last leg ends " << std::round(off * 10) / 10 << " m and " << std::round(dh)
      << " degrees from the bay";
    level_fail(d.file, "drive", o.str());
  }
  if (!inside(bus_box(pose), bay, 0.05f))
    level_fail(d.file, "drive", "the last leg does not leave the whole bus inside the bay");
  // The bay must ask for parking: driving straight on from the start never puts the bus in it.
  for (float t = 0.0f; t < 400.0f; t += 0.25f) {
    const Pose ahead{p.start.p + forward_of(p.start.heading) * t, p.start.heading};
    if (inside(bus_box(ahead), bay, 0.3f))
      level_fail(d.file, "bay",
                 "the bus reaches the bay by driving straight on from the start; place it so "
                 "that the bus must turn or reverse into it");
  }
  check_yard_room(d, sample_drive(p, 0.5f));
}

}  // namespace levels
