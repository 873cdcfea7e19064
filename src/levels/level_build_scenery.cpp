// What stands along a pick-up route, stretch by stretch: town blocks, houses, warehouses, farms,
// forests, cliffs. Everything is placed clear of the road (and of every other part of the route),
// of the features' ground, and of what was placed before.
#include <algorithm>
#include <cmath>

#include "art/prefabs.h"
#include "art/props_builders.h"
#include "levels/level_build.h"
#include "levels/roadside_knock.h"

namespace levels {

namespace {

struct Side {
  BuildCtx& c;
  const Scenery& sc;
  // -1 for left and +1 for right; it multiplies lateral offsets, so one formula serves both sides.
  int side;
  eng::GameObject* g;
  float half;

  const RoutePath& route() const { return c.d.pickup.route; }

  // A footprint of `along` x `across` whose near edge is `gap` beyond the kerb at station s.
  Box2 footprint(float s, float gap, float along, float across) const {
    const Pose q = route().at(s);
    // Distance from the centre line to the middle of the box: with half 4, gap 6 and across 10 it
    // is 15, so the near edge is 10 out. In the box, x is across the road and y along it.
    const float off = half + gap + across * 0.5f;
    return {q.p + right_of(q.heading) * (side * off), {across * 0.5f, along * 0.5f}, q.heading};
  }
  // Clear of every part of the road (kerb + `gap`) and of the kept ground.
  bool clear(const Box2& b, float gap) const {
    // Besides the corners and the centre, the middles of the two long-side faces are tested, which
    // catches a bend that bulges towards the box between two corners.
    const eng::Vec2 r = right_of(b.heading) * b.half.x, f = forward_of(b.heading) * b.half.y;
    for (eng::Vec2 p : {b.c + r + f, b.c + r - f, b.c - r + f, b.c - r - f, b.c, b.c + r, b.c - r})
      if (route().distance_to(p) < half + gap) return false;
    return c.free_ground(b, 0.5f);
  }

  // Whether what stops a bus may stand on that footprint (its setback from the road).
  bool may_stand(const Box2& b) const { return roadside_of(c.d.pickup, b).margin >= 0.0f; }
  void solid(const Box2& b, const char* what) { c.solids.push_back({b, sc.field, what}); }

  eng::GameObject* building(float s, float gap, float along, float across, float height,
                            int variant) {
    const Box2 b = footprint(s, gap, along, across);
    if (!clear(b, gap - 0.5f) || !may_stand(b)) return nullptr;
    solid(b, "building");
    eng::GameObject& o = art::building(c.e, g, {across, height, along}, variant);
    o.transform().local_position = to3(b.c);
    o.transform().local_rotation = heading_rotation(b.heading);
    auto& col = o.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(across, height, along));
    col.center = {0, height * 0.5f, 0};
    c.count += 5;
    c.keep_out.push_back(b);
    return &o;
  }

  bool tree(float s, float gap, int variant) {
    const Box2 b = footprint(s, gap, 2.0f, 2.0f);
    if (!clear(b, std::max(layout::kPropClear, gap - 1.0f))) return false;
    auto& t = art::tree(c.e, g, variant);
    const float turn = c.rand(0, 360), k = c.rand(0.85f, 1.25f);
    // The trunk and crown as the collider scales them, turned any way.
    const Box2 trunk{b.c, eng::Vec2(0.99f * k), 0.0f};
    // A street tree on the pavement always gives way: a bus that strays there at any bend or
    // straight is not to be stopped dead by it. Further back, past its setback, it is solid.
    const Roadside at = roadside_of(c.d.pickup, trunk);
    if (at.margin >= 0.0f && at.clearance >= layout::kPavement + 0.25f) {
      // Solid, trunk and crown, so the chase camera pulls in before it rather than through it.
      t.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(1.4f, 6.0f, 1.4f)).center = {0, 3, 0};
      solid(trunk, "tree");
    } else {
      make_knockable(t, {1.4f, 6.0f, 1.4f});
    }
    t.transform().local_position = to3(b.c);
    t.transform().local_rotation = heading_rotation(turn);
    t.transform().local_scale = eng::Vec3(k);
    c.count += 4;
    c.keep_out.push_back({b.c, {1.0f, 1.0f}, 0});
    return true;
  }

  void lamp(float s) {
    const Box2 b = footprint(s, layout::kPropClear + 0.1f, 0.5f, 0.5f);
    if (!clear(b, layout::kPropClear)) return;
    const Pose q = route().at(s);
    auto& l = art::lamp_post(c.e, g);
    make_knockable(l, {0.3f, 6.0f, 0.3f});
    l.transform().local_position = to3(b.c);
    // The arm (+X of the post) reaches over the road.
    l.transform().local_rotation = heading_rotation(side > 0 ? q.heading + 180.0f : q.heading);
    c.count += 5;
  }

  void driveway(float s, float setback) {
    const float from = layout::kPavement + 0.3f, depth = setback - from - 0.2f;
    const Box2 pad = footprint(s, from, 3.4f, depth);
    if (!c.free_ground(pad, 0.0f)) return;
    c.flat("driveway", g, pad.c, pad.heading, {depth, 0.03f, 3.4f},
           c.mat("driveway", {0.42f, 0.41f, 0.4f, 1}), 0.0f);
    c.keep_out.push_back(pad);
    ++c.count;
    if (depth < 4.0f || c.pick(3) == 0) return;
    // Nose to the house, parked across the driveway's length.
    auto& car = art::traffic_car(c.e, g, c.pick(8));
    car.set_name("parked_car");
    art::park_car(car);
    car.transform().local_position = to3(pad.c, 0.03f);
    car.transform().local_rotation = heading_rotation(pad.heading + side * 90.0f);
    car.transform().local_scale = eng::Vec3(std::min(1.0f, depth / 4.6f));
    c.count += 12;
  }

  void town(float lo_w, float hi_w, float lo_h, float hi_h, float lo_gap, float hi_gap, float depth,
            float setback, int lamp_every, int tree_every, int variant_base) {
    float s = sc.from + c.rand(0, 4);
    // Stops when not even the narrowest house fits. A wider one may still run past the end: with
    // widths 12 to 22, by up to 10 m.
    while (s < sc.to - lo_w) {
      const float w = c.rand(lo_w, hi_w);
      eng::GameObject* house = building(s + w * 0.5f, setback, w, depth * c.rand(0.8f, 1.2f),
                                        c.rand(lo_h, hi_h), variant_base + c.pick(6));
      // Houses set back from the pavement get a driveway, often with the family car on it.
      if (house && setback >= layout::kSetback + 2.0f) driveway(s + w * 0.5f, setback);
      // Moves on whether or not the house was placed, so a blocked plot stays open and the loop
      // ends.
      s += w + c.rand(lo_gap, hi_gap);
    }
    if (lamp_every > 0)
      for (float k = sc.from + 6.0f; k < sc.to; k += static_cast<float>(lamp_every)) lamp(k);
    // Trees come after the houses and fill only the ground left over. A spacing of 0 plants none,
    // as for the lamps above.
    if (tree_every > 0)
      for (float k = sc.from + tree_every * 0.5f; k < sc.to; k += static_cast<float>(tree_every))
        tree(k, 2.6f, 1);
  }

  void country() {
    eng::Material* fields[3] = {c.mat("field_wheat", {0.78f, 0.7f, 0.36f, 1}),
                                c.mat("field_green", {0.42f, 0.6f, 0.28f, 1}),
                                c.mat("field_earth", {0.5f, 0.38f, 0.26f, 1})};
    for (float s = sc.from; s < sc.to - 20.0f; s += 70.0f) {
      const float along = std::min(60.0f, sc.to - s - 5.0f), across = c.rand(40, 70);
      const Box2 b = footprint(s + along * 0.5f, layout::kPavement + 3.0f, along, across);
      if (clear(b, layout::kPavement + 2.0f)) {
        const int kind = c.pick(3);
        c.flat("field", g, b.c, b.heading, {across, 0.04f, along}, fields[kind], 0.0f);
        c.keep_out.push_back(b);
        fence(b);
        if (kind == 1) herd(b);
      }
    }
    for (float s = sc.from + 5.0f; s < sc.to; s += c.rand(14, 26)) tree(s, c.rand(5, 9), c.pick(3));
    for (float s = sc.from + 60.0f; s < sc.to - 30.0f; s += 260.0f) {
      // A farm: barn and silo set back from the road.
      if (auto* barn = building(s, c.rand(16, 24), 14.0f, 10.0f, 7.0f, 1)) {
        auto& silo = c.node("silo", barn, {0.0f, 5.0f, -10.0f});
        silo.transform().local_scale = {3.5f, 10.0f, 3.5f};
        silo.add<eng::MeshRenderer>(eng::MeshKind::Cylinder,
                                    c.mat("silo", {0.75f, 0.76f, 0.78f, 1}));
        auto& cap = c.node("silo_cap", barn, {0.0f, 10.6f, -10.0f});
        cap.transform().local_scale = {3.7f, 1.2f, 3.7f};
        cap.add<eng::MeshRenderer>(eng::MeshKind::Cone, c.mat("silo_cap", {0.6f, 0.2f, 0.16f, 1}));
        art::pitched_roof(c.e, barn, {10.4f, 3.0f, 14.4f}, 7.0f);
        // The farmhouse beside the barn, on the barn's far side from the silo.
        if (auto* house = building(s + 16.0f, c.rand(14, 20), 9.0f, 8.0f, 5.0f, 3))
          art::pitched_roof(c.e, house, {8.6f, 2.4f, 9.6f}, 5.0f);
      }
    }
    hills();
    for (float s = sc.from + 120.0f; s < sc.to; s += 300.0f) {
      const Box2 b = footprint(s, c.rand(45, 70), 6.0f, 6.0f);
      if (!clear(b, 40.0f)) continue;
      auto& t = art::spinning_turbine(c.e, g, 0.6f);
      t.transform().local_position = to3(b.c);
      t.transform().local_rotation = heading_rotation(route().at(s).heading + 90.0f);
      c.count += 6;
    }
  }

  // Post-and-rail fence along the road side of a field.
  void fence(const Box2& field) {
    eng::Material* wood = c.mat("fence_wood", {0.55f, 0.4f, 0.26f, 1});
    const eng::Vec2 r = right_of(field.heading), f = forward_of(field.heading);
    // Multiplying by side points the shift towards the road on both sides; the fence stands 0.3 m
    // inside the field's near edge.
    const eng::Vec2 edge = field.c - r * (static_cast<float>(side) * (field.half.x - 0.3f));
    const float len = field.half.y * 2.0f - 1.0f;
    for (float y : {0.45f, 0.85f})
      c.flat("fence_rail", g, edge, field.heading, {0.06f, 0.1f, len}, wood, y);
    // A 60 m field has a 59 m fence with 15 posts, 4 m apart. The 0.01 keeps rounding from
    // dropping the last post when the length is a multiple of 4.
    for (float k = -len * 0.5f; k <= len * 0.5f + 0.01f; k += 4.0f)
      c.flat("fence_post", g, edge + f * k, field.heading, {0.12f, 1.1f, 0.12f}, wood, 0.0f);
  }

  // A few animals grazing in a pasture.
  void herd(const Box2& field) {
    const eng::Vec2 r = right_of(field.heading), f = forward_of(field.heading);
    const int n = 3 + c.pick(5);
    for (int i = 0; i < n; ++i) {
      const eng::Vec2 at = field.c + r * c.rand(-field.half.x + 4, field.half.x - 4) +
                           f * c.rand(-field.half.y + 4, field.half.y - 4);
      auto& a = art::farm_animal(c.e, g, c.pick(3));
      a.transform().local_position = to3(at, 0.04f);
      a.transform().local_rotation = heading_rotation(c.rand(0, 360));
      c.count += 5;
    }
  }

  // Low green hills rolling behind the fields, well clear of the road.
  void hills() {
    eng::Material* grass = c.mat("hill_near", {0.3f, 0.46f, 0.22f, 1});
    for (float s = sc.from + 40.0f; s < sc.to; s += c.rand(90, 150)) {
      const float w = c.rand(50, 110), h = c.rand(10, 22);
      const Box2 b = footprint(s, c.rand(90, 140), w, w);
      if (!clear(b, 60.0f)) continue;
      // The sphere's half height is h and its centre is sunk by 0.35 h, so 0.65 h shows: 13 m for
      // an h of 20.
      auto& hill = c.node("hill_near", g, to3(b.c, -h * 0.35f), b.heading + c.rand(-30, 30));
      hill.transform().local_scale = {w, h * 2.0f, w * c.rand(0.6f, 0.9f)};
      hill.add<eng::MeshRenderer>(eng::MeshKind::Sphere, grass).cast_shadow = false;
      c.keep_out.push_back(b);
      ++c.count;
    }
  }

  void forest() {
    // Two rows: one 4 to 7 m from the kerb, where about one tree in four is of variant 2, and one
    // 12 to 18 m out, shifted 4 m along so that it shows between the first.
    for (float s = sc.from + 2.0f; s < sc.to; s += c.rand(7, 11)) {
      tree(s, c.rand(4, 7), c.pick(4) == 0 ? 2 : 0);
      tree(s + 4.0f, c.rand(12, 18), 0);
    }
  }

  // Lamps along a road with no town to light it, the two sides staggered, so a night drive
  // is never in the dark.
  void lit_road() {
    // Lamps stand 32 m apart on each side and the right side starts 16 m later, so one side or the
    // other has a lamp about every 16 m.
    for (float k = sc.from + (side > 0 ? 20.0f : 4.0f); k < sc.to; k += 32.0f) lamp(k);
  }

  void mountain() {
    eng::Material* stone = c.mat("cliff", {0.47f, 0.45f, 0.43f, 1});
    eng::Material* rail = c.mat("guard_rail", {0.75f, 0.76f, 0.78f, 1});
    for (float s = sc.from; s < sc.to - 10.0f; s += 32.0f) {
      if (side < 0) {
        const Box2 b = footprint(s + 15.0f, 5.0f, 30.0f, 10.0f);
        if (!clear(b, 4.5f) || !may_stand(b)) continue;
        solid(b, "cliff");
        const float h = c.rand(14, 34);
        auto& cliff = art::solid_box(c.e, g, "cliff", to3(b.c, h * 0.5f), {10.0f, h, 30.0f}, stone);
        cliff.transform().local_rotation = heading_rotation(b.heading);
        c.count += 2;
        c.keep_out.push_back(b);
      } else {
        tree(s + 8.0f, c.rand(6, 12), 0);
        tree(s + 22.0f, c.rand(14, 22), 0);
      }
    }
    if (side > 0)
      for (float s = sc.from; s < sc.to - 8.0f; s += 8.0f) {
        const Box2 b = footprint(s + 4.0f, 1.2f, 8.0f, 0.2f);
        if (!clear(b, 1.0f)) continue;
        c.flat("guard_rail", g, b.c, b.heading, {0.12f, 0.35f, 8.0f}, rail, 0.55f);
      }
  }

  void harbour() {
    eng::Material* boxes[4] = {c.mat("container_red", {0.7f, 0.18f, 0.14f, 1}),
                               c.mat("container_blue", {0.15f, 0.32f, 0.6f, 1}),
                               c.mat("container_green", {0.2f, 0.5f, 0.32f, 1}),
                               c.mat("container_ochre", {0.8f, 0.6f, 0.2f, 1})};
    float s = sc.from + 3.0f;
    int k = 0;
    while (s < sc.to - 20.0f) {
      // Warehouses and container stacks take turns. Both branches advance s even when their ground
      // is blocked, so the loop always ends.
      if (k++ % 2 == 0) {
        building(s + 15.0f, 7.0f, 30.0f, 24.0f, c.rand(8, 11), 2);
        s += 36.0f;
      } else {
        const Box2 b = footprint(s + 7.0f, 6.0f, 14.0f, 10.0f);
        if (clear(b, 5.5f)) {
          for (int i = 0; i < 4; ++i) {
            const int levels = 1 + c.pick(3);
            for (int l = 0; l < levels; ++l) {
              // The four columns stand at -3.9, -1.3, 1.3 and 3.9 across the box, so 2.4 m
              // containers have 0.2 m between them. Each column is 1 to 3 high, and the third
              // container starts at 5.2 m.
              const eng::Vec2 at = b.c + right_of(b.heading) * (side * (i * 2.6f - 3.9f));
              c.flat("container", g, at, b.heading, {2.4f, 2.6f, 12.0f}, boxes[c.pick(4)],
                     l * 2.6f);
            }
          }
          c.keep_out.push_back(b);
        }
        s += 20.0f;
      }
    }
    for (float l = sc.from + 6.0f; l < sc.to; l += 35.0f) lamp(l);
  }
};

}  // namespace

// Stretches are built in list order, left side before right, and share one keep_out list, so where
// two of them compete the earlier one keeps the ground. A kind that matches no branch builds
// nothing.
void build_scenery(BuildCtx& c) {
  const PickupLevel& p = c.d.pickup;
  for (const Scenery& sc : p.scenery) {
    for (int side = -1; side <= 1; side += 2) {
      if (sc.side != 0 && sc.side != side) continue;
      Side s{c, sc, side, c.group(sc.group), p.road_width / 2};
      if (sc.kind == "city")
        s.town(12, 22, 10, 30, 2, 5, 16, layout::kSetback, 30, 24, 0);
      else if (sc.kind == "suburb")
        s.town(9, 13, 5, 8, 8, 14, 10, layout::kSetback + 3.0f, 40, 18, 3);
      else if (sc.kind == "village")
        s.town(7, 11, 4, 7, 10, 20, 8, layout::kSetback + 2.0f, 45, 15, 1);
      else if (sc.kind == "industrial")
        s.town(25, 45, 8, 12, 6, 10, 24, layout::kSetback + 2.0f, 35, 0, 2);
      else if (sc.kind == "country" || sc.kind == "forest") {
        if (sc.kind == "country")
          s.country();
        else
          s.forest();
        // Lamps come last, so one that would stand on a tree or field is left out.
        s.lit_road();
      } else if (sc.kind == "mountain")
        s.mountain();
      else if (sc.kind == "harbour")
        s.harbour();
    }
  }
}

}  // namespace levels
