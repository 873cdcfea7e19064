// The road of a pick-up route: asphalt, kerbs, pavements, centre dashes, cross streets, the
// level's own ground where it brings one, and the distant backdrop.
#include <algorithm>
#include <cmath>

#include "art/prefabs.h"
#include "levels/level_build.h"

namespace levels {

// Lays a pick-up route's ground-level geometry, along with the small helpers that create, tint and
// place nodes for it. The build context carries the shared state: one random stream seeded from
// mode and level, a running node count, and the keep-out boxes of ground already taken. The road
// build first lays meadow, asphalt and dashes, then cross streets, which return the gaps that the
// kerb and pavement pass must leave open, and last the backdrop. Positions along the road are
// stations in metres, turned into a point and heading by the route; lateral offsets are positive
// to the right.
BuildCtx::BuildCtx(eng::Engine& eng_, const LevelTargets& t_, const LevelData& d_,
                   LevelBuildResult& r_)
    : e(eng_), t(t_), d(d_), r(r_), rng(static_cast<unsigned>(d_.mode * 1000 + d_.level * 7919)) {}

// Draws come from the one seeded stream, so a level looks the same on each build, but adding,
// removing or reordering a call shifts every later random choice in that level.
float BuildCtx::rand(float lo, float hi) {
  return std::uniform_real_distribution<float>(lo, hi)(rng);
}

// Gives 0 to n - 1; an n of zero or less is clamped and yields 0 instead of an invalid range.
int BuildCtx::pick(int n) {
  return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(rng);
}

eng::Material* BuildCtx::mat(const std::string& name, eng::Vec4 color) {
  return &art::color_material(e, "lv_" + name, color);
}

eng::Material* BuildCtx::lit(const std::string& name, eng::Vec4 color) {
  eng::Material* m = mat(name, color);
  m->emission = eng::Vec3(color) * 0.9f;
  m->unlit = true;
  return m;
}

// An unknown name, or a known one whose target is null in this scene, falls back to the set piece,
// so callers get a usable parent as long as that one is set.
eng::GameObject* BuildCtx::group(const std::string& name) const {
  eng::GameObject* g = nullptr;
  if (name == "city")
    g = t.city;
  else if (name == "m_env")
    g = t.m_env;
  else if (name == "new_env")
    g = t.new_env;
  else if (name == "mountains")
    g = t.mountains;
  else if (name == "stp_8")
    g = t.stp_8;
  else if (name == "stooop")
    g = t.stooop;
  else if (name == "trafic")
    g = t.trafic;
  else if (name == "motor_cars")
    g = t.motor_cars;
  else if (name == "motor_cars2")
    g = t.motor_cars2;
  else if (name == "car2")
    g = t.car2;
  return g ? g : t.set_piece;
}

// Boxes closer than the margin count as overlapping: with 0.5, a 0.4 m space is refused. This only
// tests; whoever then builds on the ground must push its own box to keep_out.
bool BuildCtx::free_ground(const Box2& b, float margin) const {
  for (const Box2& k : keep_out)
    if (overlap(b, k, margin)) return false;
  return true;
}

eng::GameObject& BuildCtx::node(const std::string& name, eng::GameObject* parent, eng::Vec3 pos,
                                float heading) {
  eng::GameObject& o = e.create(name, parent ? parent : t.set_piece);
  o.transform().local_position = pos;
  o.transform().local_rotation = heading_rotation(heading);
  ++count;
  return o;
}

// Here y is the underside, not the middle: the box is raised by half its height. Paint 0.01 high
// laid at y 0.02 is centred at 0.025 and so rests on asphalt whose top is 0.02. Size is across,
// up, then along the heading.
eng::GameObject& BuildCtx::flat(const std::string& name, eng::GameObject* parent, eng::Vec2 centre,
                                float heading, eng::Vec3 size, eng::Material* m, float y) {
  eng::GameObject& o = node(name, parent, to3(centre, y + size.y * 0.5f), heading);
  o.transform().local_scale = size;
  o.add<eng::MeshRenderer>(eng::MeshKind::Box, m).cast_shadow = false;
  return o;
}

// The size goes to the collider and the node's scale stays untouched; the centre is lifted by half
// the height so that the box stands on the ground.
eng::GameObject& BuildCtx::zone(const std::string& tag, eng::GameObject* parent, eng::Vec2 centre,
                                float heading, eng::Vec3 size) {
  eng::GameObject& z = node("zone_" + tag, parent, to3(centre, size.y * 0.5f), heading);
  z.tag = tag;
  z.add<eng::Collider>(eng::ColliderShape::Box, size, true);
  return z;
}

eng::Vec2 lane_point(const PickupLevel& p, float s) {
  const Pose q = p.route.at(s);
  return q.p + right_of(q.heading) * lane_offset(p);
}

namespace {

// Stations where the kerb and pavement of one side stop (junction mouths, the toll island).
struct Gap {
  float a, b;
  int side;  // 0 both
};

// Intervals that merely touch do not count as overlapping, so an edge may run right up to a gap's
// start.
bool in_gap(const std::vector<Gap>& gaps, float s0, float s1, int side) {
  for (const Gap& g : gaps)
    if ((g.side == 0 || g.side == side) && s0 < g.b && g.a < s1) return true;
  return false;
}

// A strip beside or on the centre line, from station a to b, at lateral offset `off` (+ right).
void strip(BuildCtx& c, const std::string& name, float a, float b, float off, float width,
           float height, eng::Material* m, float y = 0.0f, eng::GameObject* parent = nullptr,
           bool solid = false) {
  const RoutePath& r = c.d.pickup.route;
  float s = a;
  while (s < b - 0.01f) {
    // Looking 1 cm ahead picks the piece that begins at a boundary rather than the one that ends
    // there, which would give a chunk of no length and stall the loop.
    const int pi = r.piece_at(s + 0.01f);
    const Piece& p = r.pieces()[pi];
    const float end = std::min(b, p.s0 + p.length);
    // Arcs in chunks of at most 6 degrees, straights in one piece.
    float chunk = end - s;
    // On an arc of 50 m radius, 6 degrees is about 5.2 m of road, short enough for straight boxes
    // to follow the bend.
    if (p.kind == Piece::Arc) chunk = std::min(chunk, glm::radians(6.0f) * p.radius);
    const float mid = s + chunk * 0.5f;
    const Pose q = r.at(mid);
    float len = chunk;
    // Off the centre line the arc is longer or shorter than the station distance. With radius 20,
    // turn 1 and offset 5, a 2.09 m chunk becomes 2.09 * 15 / 20 = 1.57 m.
    if (p.kind == Piece::Arc)
      len = chunk * (p.radius - static_cast<float>(p.turn) * off) / p.radius;
    // Boxes on an arc meet at an angle, so they get 0.25 m extra to close the wedge on the outer
    // side; straights need only 2 cm. The 0.05 floor keeps a size positive where the offset
    // reaches the arc's centre.
    eng::GameObject& piece = c.flat(
        name, parent, q.p + right_of(q.heading) * off, q.heading,
        {width, height, std::max(0.05f, len) + (p.kind == Piece::Arc ? 0.25f : 0.02f)}, m, y);
    if (solid) piece.add<eng::Collider>();  // the wheels stand on it: on the road, not off it
    s += chunk;
  }
}

void build_cross_street(BuildCtx& c, const Feature& f, eng::Material* asphalt, eng::Material* kerb,
                        eng::Material* pave, eng::Material* paint) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2;
  const Pose q = p.route.at(f.at);
  const eng::Vec2 u = right_of(q.heading), fw = forward_of(q.heading);
  const float cross_heading = q.heading - 90.0f;  // along +u
  for (int side = -1; side <= 1; side += 2) {
    // The arm is measured from the centre line, so the part under the main road is taken off: arm
    // 40 on an 8 m road leaves 36 m, centred 22 m out.
    const float len = f.arm - half;
    const eng::Vec2 mid = q.p + u * (side * (half + len * 0.5f));
    c.flat("cross_street", nullptr, mid, cross_heading, {p.road_width, 0.02f, len}, asphalt)
        .add<eng::Collider>();
    for (int k = -1; k <= 1; k += 2) {
      const eng::Vec2 edge = mid + fw * (k * (half + 0.125f));
      // The cross street is as wide as the main road, hence the same half width in the kerb
      // offset. Kerb and pavement are shorter than the asphalt and centred on it, which leaves
      // both ends open at the mouth and at the far end.
      c.flat("cross_kerb", nullptr, edge, cross_heading, {0.25f, 0.17f, len - 0.5f}, kerb);
      c.flat("cross_pavement", nullptr, mid + fw * (k * (half + 0.25f + layout::kPavement / 2)),
             cross_heading, {layout::kPavement, 0.15f, len - layout::kPavement}, pave);
    }
    // Stop line where the cross traffic waits, and a dead end far out.
    c.flat("stop_line", nullptr, q.p + u * (side * (half + 2.5f)) + fw * (-side * half / 2),
           cross_heading, {half, 0.012f, 0.4f}, paint, 0.02f);
    c.flat("street_end", nullptr, q.p + u * (side * (f.arm + 0.5f)), cross_heading,
           {p.road_width + 2.0f, 0.9f, 1.0f}, c.mat("planter", {0.35f, 0.42f, 0.3f, 1}));
    // Reserves the arm with the building setback on both sides and 2 m beyond each end. Only
    // placements tested after this push will respect it.
    c.keep_out.push_back({q.p + u * (side * (half + len * 0.5f)),
                          {half + layout::kSetback, len * 0.5f + 2.0f},
                          cross_heading});
  }
}

void build_backdrop(BuildCtx& c) {
  const PickupLevel& p = c.d.pickup;
  if (p.backdrop == "none") return;
  // The bounds start inverted so that the first sample replaces both; the same pattern serves the
  // meadow.
  eng::Vec2 lo(1e9f), hi(-1e9f);
  for (const eng::Vec2& q : p.route.sample(20.0f)) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  const eng::Vec2 centre = (lo + hi) * 0.5f;
  // Half the route's diagonal plus 320 m: a route spanning 600 by 800 m gives 820. The widest
  // shape reaches 190 m from its own centre, so the ring still stays about 130 m outside the
  // route's circle.
  const float radius = glm::length(hi - lo) * 0.5f + 320.0f;
  eng::GameObject* g = c.group("mountains");
  const bool peaks = p.backdrop == "mountains";
  eng::Material* rock = c.mat(peaks ? "peak" : "hill", peaks ? eng::Vec4(0.45f, 0.47f, 0.52f, 1)
                                                             : eng::Vec4(0.36f, 0.52f, 0.3f, 1));
  eng::Material* snow = c.mat("snow", {0.93f, 0.95f, 0.98f, 1});
  const int n = 18;
  for (int i = 0; i < n; ++i) {
    // Each shape has a 20 degree slot and moves at most 6 degrees within it, so neighbours stay at
    // least 8 degrees apart and keep their order.
    const float a = glm::two_pi<float>() * (static_cast<float>(i) + c.rand(-0.3f, 0.3f)) / n;
    const eng::Vec2 at = centre + eng::Vec2(std::cos(a), std::sin(a)) * (radius + c.rand(0, 120));
    auto& o = c.node(peaks ? "mountain" : "hill", g, to3(at), 0.0f);
    if (peaks) {
      const float h = c.rand(110, 220), w = c.rand(220, 360);
      auto& body = c.node("peak", &o, {0, h * 0.5f, 0});
      body.transform().local_scale = {w, h, w * c.rand(0.7f, 1.0f)};
      body.add<eng::MeshRenderer>(eng::MeshKind::Cone, rock).cast_shadow = false;
      // The cap shares the peak's tip: for h = 200 it is centred at 168 and 64 high, covering 136
      // to 200.
      auto& cap = c.node("snow_cap", &o, {0, h * 0.84f, 0});
      cap.transform().local_scale = {w * 0.3f, h * 0.32f, w * 0.3f};
      cap.add<eng::MeshRenderer>(eng::MeshKind::Cone, snow).cast_shadow = false;
    } else {
      const float h = c.rand(40, 90), w = c.rand(220, 380);
      auto& body = c.node("hill_body", &o, {0, 0, 0});
      // The sphere is centred on the ground with twice the wanted height, so only its upper half,
      // h high, shows.
      body.transform().local_scale = {w, h * 2.0f, w * c.rand(0.6f, 1.0f)};
      body.add<eng::MeshRenderer>(eng::MeshKind::Sphere, rock).cast_shadow = false;
    }
  }
}

// This level hides the town's floor and wears its own: alpine meadow under the whole route.
void build_meadow(BuildCtx& c, const RoutePath& r) {
  eng::Vec2 lo(1e9f), hi(-1e9f);
  for (const eng::Vec2& q : r.sample(10.0f)) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // Adds 200 m of meadow beyond the route's bounds on every side. Its height of 0.008 keeps it
  // below the road's top at 0.02, and raising it past that would bury the asphalt.
  const eng::Vec2 mid = (lo + hi) * 0.5f, size = hi - lo + eng::Vec2(400.0f);
  auto& meadow = c.node("meadow", nullptr, to3(mid, 0.008f));
  meadow.transform().local_scale = {size.x, 1.0f, size.y};
  meadow.add<eng::MeshRenderer>(eng::MeshKind::Plane, c.mat("meadow", {0.27f, 0.42f, 0.2f, 1}))
      .cast_shadow = false;
}

// Cross streets at junctions; returns the gaps they and the toll booths cut in the edges.
std::vector<Gap> build_cross_streets(BuildCtx& c, float half, eng::Material* asphalt,
                                     eng::Material* kerb, eng::Material* pave,
                                     eng::Material* paint) {
  const PickupLevel& p = c.d.pickup;
  std::vector<Gap> gaps;
  for (const Feature& f : p.features) {
    if (f.kind == Feature::Junction) {
      // At station 200 on an 8 m road this opens 195.5 to 204.5 on both sides, while a toll below
      // opens 10 m on the left only.
      gaps.push_back({f.at - half - 0.5f, f.at + half + 0.5f, 0});
      build_cross_street(c, f, asphalt, kerb, pave, paint);
    } else if (f.kind == Feature::Toll) {
      gaps.push_back({f.at - 5.0f, f.at + 5.0f, -1});
    }
  }
  return gaps;
}

// Kerbs and a pavement (town) or a grass verge (country) on both sides, in 10 m steps so the
// kind of edge can follow the scenery stretches.
void build_edges(BuildCtx& c, const std::vector<Gap>& gaps, float half, eng::Material* kerb,
                 eng::Material* pave, eng::Material* verge) {
  const PickupLevel& p = c.d.pickup;
  const RoutePath& r = p.route;
  // The first scenery entry that covers the station and side decides, so list order matters where
  // stretches overlap. The end station is exclusive, and a stretch with no entry counts as
  // country.
  auto urban_at = [&](float s, int side) {
    for (const Scenery& sc : p.scenery)
      if (s >= sc.from && s < sc.to && (sc.side == 0 || sc.side == side))
        return sc.kind == "city" || sc.kind == "suburb" || sc.kind == "industrial" ||
               sc.kind == "village" || sc.kind == "harbour";
    return false;
  };
  for (int side = -1; side <= 1; side += 2) {
    float s = 0.0f;
    while (s < r.length() - 0.01f) {
      // Grow a run of one edge kind up to the next gap or piece end.
      const bool urban = urban_at(s, side);
      float e = s;
      const Piece& piece = r.pieces()[r.piece_at(s + 0.01f)];
      const float piece_end = piece.s0 + piece.length;
      // The kind is sampled every 10 m from the run's start, so a change shows up to 10 m late:
      // with a town beginning at 34, a run from 0 stays verge until 40. Stopping at the piece end
      // keeps each run on one piece.
      while (e < piece_end - 0.01f && urban_at(e, side) == urban)
        e = std::min(piece_end, e + 10.0f);
      // Cut the run around gaps.
      float a = s;
      for (float k = s; k < e - 0.01f;) {
        const float k1 = std::min(e, k + 2.0f);
        // A 2 m step that touches a gap is dropped whole, so openings can widen. For a run from
        // 180 and a gap of 195.5 to 204.5, the kerb stops at 194 and resumes at 206.
        if (in_gap(gaps, k, k1, side)) {
          if (k > a) {
            strip(c, "kerb", a, k, side * (half + 0.125f), 0.25f, 0.17f, kerb);
            strip(c, urban ? "pavement" : "verge", a, k,
                  side * (half + 0.25f + layout::kPavement / 2), layout::kPavement,
                  urban ? 0.15f : 0.03f, urban ? pave : verge, 0.0f,
                  urban ? c.t.floor_cube : nullptr);
          }
          // Restarting after the dropped step also makes the next gap step find k equal to a, so
          // no empty strip is laid inside a gap.
          a = k1;
        }
        k = k1;
      }
      // Lays what remains after the last gap, or the whole run if there was none. Town pavement
      // hangs under the floor cube, and a null one falls back to the set piece in node().
      if (e > a + 0.01f) {
        strip(c, "kerb", a, e, side * (half + 0.125f), 0.25f, 0.17f, kerb);
        strip(c, urban ? "pavement" : "verge", a, e, side * (half + 0.25f + layout::kPavement / 2),
              layout::kPavement, urban ? 0.15f : 0.03f, urban ? pave : verge, 0.0f,
              urban ? c.t.floor_cube : nullptr);
      }
      s = e;
    }
  }
}

}  // namespace

void build_road(BuildCtx& c) {
  const PickupLevel& p = c.d.pickup;
  const RoutePath& r = p.route;
  const float half = p.road_width / 2;
  eng::Material* asphalt = c.mat("asphalt", {0.2f, 0.2f, 0.22f, 1});
  eng::Material* paint = c.mat("paint", {0.94f, 0.94f, 0.9f, 1});
  eng::Material* kerb = c.mat("kerb", {0.62f, 0.62f, 0.6f, 1});
  eng::Material* pave = c.mat("pavement", {0.55f, 0.54f, 0.52f, 1});
  eng::Material* verge = c.mat("verge", {0.33f, 0.47f, 0.24f, 1});

  if (p.own_ground) build_meadow(c, r);

  // The only strip here with colliders; kerbs, pavements and verges from the same helper are
  // visual.
  strip(c, "road", 0.0f, r.length(), 0.0f, p.road_width, 0.02f, asphalt, 0.0f, nullptr, true);
  // Centre dashes: 3 m of paint every 9 m.
  for (float s = 2.0f; s + 3.0f < r.length(); s += 9.0f) {
    // The pose is taken at the dash's middle, because boxes are placed by their centre.
    const Pose q = r.at(s + 1.5f);
    c.flat("centre_dash", nullptr, q.p, q.heading, {0.15f, 0.01f, 3.0f}, paint, 0.02f);
  }

  // Must precede the edges, which would otherwise run kerbs across the junction mouths.
  const std::vector<Gap> gaps = build_cross_streets(c, half, asphalt, kerb, pave, paint);
  build_edges(c, gaps, half, kerb, pave, verge);
  build_backdrop(c);
}

}  // namespace levels
