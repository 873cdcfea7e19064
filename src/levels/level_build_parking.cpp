// A parking level: the yard with its painted lines, the marked bay and its trigger, obstacles
// tagged "parkingfail" with red outlines on the ground, decor around the yard, the start point and
// the manoeuvre the autopilot drives.
#include <algorithm>
#include <cmath>

#include "art/prefabs.h"
#include "levels/bay_gate.h"
#include "levels/level_build.h"

namespace levels {

namespace {

// A rectangle outline of thin flat strips around a footprint.
void outline(BuildCtx& c, const Box2& b, float margin, float width, eng::Material* m,
             const std::string& name, float y = 0.02f) {
  const eng::Vec2 r = right_of(b.heading), f = forward_of(b.heading);
  const float hx = b.half.x + margin, hy = b.half.y + margin;
  c.flat(name, nullptr, b.c + r * hx, b.heading, {width, 0.012f, hy * 2 + width}, m, y);
  c.flat(name, nullptr, b.c - r * hx, b.heading, {width, 0.012f, hy * 2 + width}, m, y);
  c.flat(name, nullptr, b.c + f * hy, b.heading, {hx * 2 + width, 0.012f, width}, m, y);
  c.flat(name, nullptr, b.c - f * hy, b.heading, {hx * 2 + width, 0.012f, width}, m, y);
}

void obstacle(BuildCtx& c, const Obstacle& o, int index, eng::Material* red) {
  const Box2 fp = obstacle_box(o);
  auto& root = c.node("obstacle_" + o.kind, nullptr, to3(o.p), o.heading);
  root.tag = "parkingfail";
  const float height = o.kind == "cone"  ? 0.8f
                       : o.kind == "bus" ? 3.2f
                       : o.kind == "car" ? 1.5f
                                         : 1.2f;
  auto& col = root.add<eng::Collider>(eng::ColliderShape::Box,
                                      eng::Vec3(fp.half.x * 2, height, fp.half.y * 2));
  col.center = {0, height * 0.5f, 0};
  if (o.kind == "cone") {
    // A light body: the bus knocks it over and shoves it along instead of stopping dead.
    auto& body = root.add<eng::RigidBody>();
    body.mass = 4.0f;
    body.center_of_mass = {0, 0.25f, 0};
    body.angular_damping = 0.3f;
    art::cone(c.e, &root);
    c.count += 4;
  } else if (o.kind == "bus") {
    art::parked_bus(c.e, &root, index);
    c.count += 40;
  } else if (o.kind == "car") {
    art::park_car(art::traffic_car(c.e, &root, index));
    c.count += 18;
  } else if (o.kind == "barrier") {
    // Striped road barrier on two feet.
    eng::Material* white = c.mat("barrier_white", {0.95f, 0.95f, 0.93f, 1});
    const int n = std::max(1, static_cast<int>(o.length / 0.8f));
    for (int i = 0; i < n; ++i) {
      auto& seg =
          c.node("barrier_band", &root,
                 {-o.length * 0.5f + o.length * (static_cast<float>(i) + 0.5f) / n, 0.8f, 0});
      seg.transform().local_scale = {o.length / n, 0.3f, 0.12f};
      seg.add<eng::MeshRenderer>(eng::MeshKind::Box, i % 2 ? white : red);
    }
    for (int k = -1; k <= 1; k += 2) {
      auto& foot = c.node("barrier_foot", &root, {k * o.length * 0.4f, 0.4f, 0});
      foot.transform().local_scale = {0.12f, 0.8f, 0.5f};
      foot.add<eng::MeshRenderer>(eng::MeshKind::Box, white);
    }
  } else {  // fence: posts and two rails
    eng::Material* metal = c.mat("fence", {0.55f, 0.57f, 0.6f, 1});
    for (float x = -o.length * 0.5f; x <= o.length * 0.5f + 0.01f; x += 2.5f) {
      auto& post = c.node("fence_post", &root, {x, 0.6f, 0});
      post.transform().local_scale = {0.1f, 1.2f, 0.1f};
      post.add<eng::MeshRenderer>(eng::MeshKind::Box, metal);
    }
    for (float y : {0.5f, 1.05f}) {
      auto& rail = c.node("fence_rail", &root, {0, y, 0});
      rail.transform().local_scale = {o.length, 0.08f, 0.06f};
      rail.add<eng::MeshRenderer>(eng::MeshKind::Box, red);
    }
  }
  // The outline a player sees on the ground: touching inside it costs a chance.
  outline(c, fp, 0.25f, 0.14f, red, "fail_outline");
}

// The yard's wall, 2 m outside its edge line: a low concrete kerb the bus cannot leave by, so a
// missed turn ends against it rather than out past the scenery. Its solid part stands taller than
// the kerb so the hull meets it at any pitch, but under the chase camera's line of sight.
void yard_wall(BuildCtx& c, const Box2& yard) {
  eng::Material* concrete = c.mat("yard_wall", {0.62f, 0.62f, 0.6f, 1});
  const float gap = 2.0f, thick = 0.4f, kerb = 0.9f, solid = 2.0f;
  const eng::Vec2 half = yard.half + eng::Vec2(gap + thick * 0.5f);
  struct Side {
    eng::Vec2 centre;
    eng::Vec3 size;
  };
  const Side sides[] = {
      {{yard.c.x - half.x, yard.c.y}, {thick, 0, half.y * 2 + thick}},
      {{yard.c.x + half.x, yard.c.y}, {thick, 0, half.y * 2 + thick}},
      {{yard.c.x, yard.c.y - half.y}, {half.x * 2 + thick, 0, thick}},
      {{yard.c.x, yard.c.y + half.y}, {half.x * 2 + thick, 0, thick}},
  };
  for (const Side& s : sides) {
    auto& wall = c.node("yard_wall", nullptr, to3(s.centre, 0.0f));
    auto& col =
        wall.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(s.size.x, solid, s.size.z));
    col.center = {0, solid * 0.5f, 0};
    auto& look = c.flat("yard_kerb", &wall, {0, 0}, 0.0f, {s.size.x, kerb, s.size.z}, concrete);
    look.get<eng::MeshRenderer>()->cast_shadow = true;
  }
}

// Decor stands solid like the street's, so the bus stops at it and the camera pulls in before it.
void solid(eng::GameObject& o, eng::Vec3 size) {
  o.add<eng::Collider>(eng::ColliderShape::Box, size).center = {0, size.y * 0.5f, 0};
}

// The bay: yellow outline, a green fill and a big "P" made of strips.
void paint_bay(BuildCtx& c, const ParkingLevel& p, const Box2& bay, eng::Material* yellow,
               eng::Material* bay_fill) {
  outline(c, bay, 0.0f, 0.22f, yellow, "bay_line", 0.025f);
  c.flat("bay_fill", nullptr, bay.c, bay.heading, {p.bay_width - 0.3f, 0.01f, p.bay_length - 0.3f},
         bay_fill, 0.02f);
  const eng::Vec2 r = right_of(p.bay.heading), f = forward_of(p.bay.heading);
  const eng::Vec2 o = bay.c;
  c.flat("bay_p", nullptr, o - r * 0.6f, p.bay.heading, {0.3f, 0.012f, 3.0f}, yellow, 0.03f);
  c.flat("bay_p", nullptr, o + f * 1.35f, p.bay.heading, {1.2f, 0.012f, 0.3f}, yellow, 0.03f);
  c.flat("bay_p", nullptr, o + f * 0.15f, p.bay.heading, {1.2f, 0.012f, 0.3f}, yellow, 0.03f);
  c.flat("bay_p", nullptr, o + r * 0.6f + f * 0.75f, p.bay.heading, {0.3f, 0.012f, 1.5f}, yellow,
         0.03f);
}

// Painted spaces along the yard's long sides, for the look of a depot.
void paint_spaces(BuildCtx& c, const ParkingLevel& p, const Box2& bay, eng::Material* white) {
  for (int side = -1; side <= 1; side += 2) {
    const float x = p.yard_centre.x + side * (p.yard_size.x * 0.5f - 8.0f);
    for (float z = p.yard_centre.y - p.yard_size.y * 0.5f + 4.0f;
         z < p.yard_centre.y + p.yard_size.y * 0.5f - 4.0f; z += 4.5f) {
      const Box2 line{{x, z}, {6.0f, 0.1f}, 0.0f};
      if (!overlap(line, bay, 0.5f) && !overlap(line, bus_box(p.start), 0.5f))
        c.flat("space_line", nullptr, line.c, 0.0f, {12.0f, 0.01f, 0.12f}, white, 0.02f);
    }
  }
}

// Decor around the yard.
void yard_decor(BuildCtx& c, const ParkingLevel& p) {
  const eng::Vec2 lo = p.yard_centre - p.yard_size * 0.5f, hi = p.yard_centre + p.yard_size * 0.5f;
  for (const std::string& d : p.decor) {
    if (d == "trees") {
      for (float z = lo.y; z <= hi.y; z += 9.0f)
        for (float x : {lo.x - 5.0f, hi.x + 5.0f}) {
          auto& t = art::tree(c.e, c.t.set_piece, c.pick(3));
          t.transform().local_position = {x + c.rand(-1, 1), 0, z};
          solid(t, {1.4f, 6.0f, 1.4f});
          c.count += 4;
        }
    } else if (d == "lamps") {
      for (float z = lo.y + 5.0f; z <= hi.y; z += 18.0f)
        for (int side = -1; side <= 1; side += 2) {
          auto& l = art::lamp_post(c.e, c.t.set_piece);
          l.transform().local_position = {side < 0 ? lo.x - 1.0f : hi.x + 1.0f, 0, z};
          l.transform().local_rotation = heading_rotation(side < 0 ? -90.0f : 90.0f);
          solid(l, {0.3f, 5.0f, 0.3f});
          c.count += 5;
        }
    } else if (d == "depot") {
      auto& b = art::building(c.e, c.t.set_piece, {p.yard_size.x * 0.8f, 11.0f, 16.0f}, 2);
      b.transform().local_position = {p.yard_centre.x, 0, lo.y - 12.0f};
      solid(b, {p.yard_size.x * 0.8f, 11.0f, 16.0f});
      c.count += 5;
    } else if (d == "office") {
      auto& b = art::building(c.e, c.t.set_piece, {14.0f, 9.0f, 12.0f}, 4);
      b.transform().local_position = {hi.x + 14.0f, 0, p.yard_centre.y};
      solid(b, {14.0f, 9.0f, 12.0f});
      c.count += 5;
    } else if (d == "fence") {
      eng::Material* metal = c.mat("fence", {0.55f, 0.57f, 0.6f, 1});
      for (int side = -1; side <= 1; side += 2) {
        c.flat("yard_fence", nullptr, {side < 0 ? lo.x - 2.0f : hi.x + 2.0f, p.yard_centre.y}, 0.0f,
               {0.08f, 1.8f, p.yard_size.y + 4.0f}, metal);
      }
      c.flat("yard_fence", nullptr, {p.yard_centre.x, lo.y - 2.0f}, 0.0f,
             {p.yard_size.x + 4.0f, 1.8f, 0.08f}, metal);
    }
  }
}

// Start point and the manoeuvre.
void start_and_manoeuvre(BuildCtx& c, const ParkingLevel& p, bool reverse_in) {
  if (c.t.start_point) {
    c.t.start_point->transform().set_position(to3(p.start.p, 0.0f));
    c.t.start_point->transform().set_rotation(heading_rotation(p.start.heading));
  }
  RouteInfo& ri = c.r.route;
  float s = 0.0f;
  eng::Vec2 last = p.start.p;
  for (const DrivePoint& dp : sample_drive(p, 1.0f)) {
    s += glm::length(dp.pose.p - last);
    last = dp.pose.p;
    ri.path.push_back(to3(dp.pose.p));
    ri.path_s.push_back(s);
    ri.path_reverse.push_back(dp.reverse ? 1 : 0);
    ri.path_leg.push_back(dp.leg);
  }
  ri.length_m = s;
  ri.bay = to3(p.bay.p);
  ri.bay_heading = p.bay.heading;
  ri.reverse_into_bay = reverse_in;
  ri.marks.push_back({RouteMark::End, s, to3(p.bay.p), 0});
}

}  // namespace

void build_parking(BuildCtx& c) {
  const ParkingLevel& p = c.d.parking;
  eng::Material* white = c.mat("paint", {0.94f, 0.94f, 0.9f, 1});
  eng::Material* yellow = c.lit("bay_paint", {1.0f, 0.82f, 0.1f, 1});
  eng::Material* red = c.lit("fail_paint", {0.95f, 0.15f, 0.12f, 1});
  eng::Material* bay_fill = c.mat("bay_fill", {0.2f, 0.75f, 0.35f, 0.45f});
  bay_fill->transparent = true;

  // The yard's edge line.
  const Box2 yard{p.yard_centre, p.yard_size * 0.5f, 0.0f};
  outline(c, yard, -0.2f, 0.25f, white, "yard_line");

  const Box2 bay{p.bay.p, {p.bay_width * 0.5f, p.bay_length * 0.5f}, p.bay.heading};
  paint_bay(c, p, bay, yellow, bay_fill);
  const bool reverse_in = !p.drive.empty() && p.drive.back().reverse;
  // The zone is a small box in the bay's middle, switched on only while the whole bus stands in
  // the painted bay.
  auto& park = c.zone("parkingpark", nullptr, bay.c, bay.heading, {1.0f, 4.0f, 1.0f});
  park.add<BayGate>().bay = bay;

  paint_spaces(c, p, bay, white);

  int i = 0;
  for (const Obstacle& o : p.obstacles) obstacle(c, o, i++, red);

  yard_wall(c, yard);
  yard_decor(c, p);
  start_and_manoeuvre(c, p, reverse_in);
}

}  // namespace levels
