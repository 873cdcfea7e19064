// The features of a pick-up route: stops, the toll gate, the railway crossing, junctions with
// cross traffic, zebra crossings, rocks, the tagged zones, reset zones, parked cars, the terminal,
// and the start and reset points.
#include <algorithm>
#include <cmath>

#include "art/prefabs.h"
#include "art/props_builders.h"
#include "driving/level_parts.h"
#include "levels/level_build.h"
#include "levels/roadside_knock.h"
#include "platform/pathfollow.h"

namespace levels {

namespace {

constexpr float kZoneHeight = 5.0f;

// Puts the point on the ground in the bus's lane, turned along the road at station s. A missing
// point is skipped, so a level may lack some of them.
void place_point(eng::GameObject* point, const PickupLevel& p, float s) {
  if (!point) return;
  const Pose q = p.route.at(s);
  point->transform().set_position(to3(lane_point(p, s), 0.0f));
  point->transform().set_rotation(heading_rotation(q.heading));
}

// A zone across the whole road at station s (depth metres along it).
eng::GameObject& road_zone(BuildCtx& c, const std::string& tag, float s, float depth,
                           float offset = 0.0f, float width = 0.0f) {
  const PickupLevel& p = c.d.pickup;
  // The pose is taken half the depth further on, which makes s the near edge of the zone: s = 100
  // with depth 2 covers stations 100 to 102.
  const Pose q = p.route.at(s + depth * 0.5f);
  // A width of zero stands for the whole road and half a metre beyond each edge. A positive offset
  // moves the zone to the right of the centre line.
  const float w = width > 0 ? width : p.road_width + 1.0f;
  return c.zone(tag, nullptr, q.p + right_of(q.heading) * offset, q.heading,
                {w, kZoneHeight, depth});
}

// Builds what is seen of the stop, the trigger zones that act on the bus, and the RouteStop
// record, all measured from the pose at f.at. The index counts from 0 and sets the name and the
// passengers' looks.
void build_stop(BuildCtx& c, const Feature& f, int index) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2;
  const Pose q = p.route.at(f.at);
  const eng::Vec2 right = right_of(q.heading), fw = forward_of(q.heading);
  auto& stop = c.node("stop_" + std::to_string(index + 1), nullptr, to3(q.p), q.heading);

  // Shelter on the pavement, open to the road, beside where the front door halts.
  const Box2 shelter_fp = shelter_box(p, f);
  const eng::Vec2 shelter_at = shelter_fp.c;
  auto& shelter = art::bus_shelter(c.e, c.t.set_piece);
  shelter
      .add<eng::Collider>(eng::ColliderShape::Box,
                          eng::Vec3(layout::kShelterSize.x, 2.6f, layout::kShelterSize.y))
      .center = {0, 1.3f, 0};
  c.solids.push_back({shelter_fp, f.field, "shelter"});
  shelter.transform().local_position = to3(shelter_at, 0.15f);
  shelter.transform().local_rotation = heading_rotation(q.heading + 90.0f);
  c.count += 12;
  // The stop sign, and a yellow box marking in the lane where the bus pulls in.
  eng::Material* yellow = c.mat("stop_marking", {0.95f, 0.78f, 0.1f, 1});
  // The sign stands at the kerb, so a bus that runs wide knocks it over.
  auto& post =
      c.node("stop_post", nullptr, to3(q.p + right * (half + 0.6f) + fw * 1.0f), q.heading);
  c.flat("stop_pole", &post, {0, 0}, 0.0f, {0.1f, 3.0f, 0.1f},
         c.mat("pole", {0.5f, 0.5f, 0.52f, 1}), 0.15f);
  c.flat("stop_sign", &post, {0, 0}, 90.0f, {0.7f, 0.7f, 0.06f},
         c.lit("stop_sign", {0.1f, 0.45f, 0.9f, 1}), 2.6f);
  make_knockable(post, {0.3f, 3.2f, 0.3f});
  // The painted box is the "start_parking" zone itself: the stop takes the bus as its front
  // enters the box, with the front door beside the shelter.
  const float lane = lane_offset(p);
  const float box = layout::kStopBox, box_w = layout::kStopBoxWidth;
  // The side lines are 0.2 m wide and set in by half of that, so that their outer edges fall on
  // the edges of the "start_parking" zone. Changing the box here means changing that zone as well.
  for (int k = -1; k <= 1; k += 2)
    c.flat("stop_box_side", nullptr,
           q.p + right * (lane + k * (box_w - 0.2f) * 0.5f) + fw * (box * 0.5f), q.heading,
           {0.2f, 0.012f, box}, yellow, 0.02f);
  // The end lines are centred 0.1 m inside the box, so the near one covers 0 to 0.2 m past the
  // station, where the zone also begins.
  for (int k = 0; k < 2; ++k)
    c.flat("stop_box_end", nullptr, q.p + right * lane + fw * (k == 0 ? 0.1f : box - 0.1f),
           q.heading, {box_w, 0.012f, 0.2f}, yellow, 0.02f);
  dress_stop(c, q);

  // Waiting passengers.
  auto& board = stop.add<driving::StopBoarding>();
  // StopBoarding measures its 20 m from the stop node, which stands on the road's centre line at
  // the station, and it hides the people listed in waiting once way_p is active.
  board.way_p = c.t.way_p;
  RouteStop rs;
  for (int i = 0; i < f.count; ++i) {
    // The look number goes up by 3 from stop to stop, so with up to three people the numbers do
    // not repeat at the next stop; a fourth one here would share a number with its first.
    auto& man = art::passenger(c.e, c.t.set_piece, index * 3 + i);
    // The queue runs back from the station at 1.1 m a person: the third stands about 3.2 m behind
    // it. The shift of at most 0.2 m each way leaves neighbours 0.7 m apart or more along the
    // kerb.
    const float along = -1.0f - 1.1f * static_cast<float>(i) + c.rand(-0.2f, 0.2f);
    const float across = half + 1.3f + c.rand(-0.3f, 0.6f);
    man.transform().local_position = to3(q.p + right * across + fw * along, 0.15f);
    // Headings grow to the left, so 90 degrees more turns someone on the right-hand kerb towards
    // the road, give or take 25 degrees.
    man.transform().local_rotation = heading_rotation(q.heading + 90.0f + c.rand(-25, 25));
    c.count += 8;
    board.waiting.push_back(&man);
    rs.waiting.push_back(&man);
  }
  // The box holds half extents, so this keeps a strip 6 m wide and 12 m long free, from 9 m before
  // the station to 3 m after it.
  c.keep_out.push_back({q.p + right * (half + 2.5f) - fw * 3.0f, {3.0f, 6.0f}, q.heading});

  // "pbus" beeps while the bus rolls up to the stop; "start_parking" halts it (its near edge is
  // where the bus front stops).
  road_zone(c, "pbus", f.at - 30.0f, 32.0f, lane, half);
  // This zone begins exactly at the station, while "pbus" reaches from 30 m before it to 2 m past
  // it, so a bus rolling in is still in "pbus" when it enters here.
  road_zone(c, "start_parking", f.at, box, lane, box_w);
  rs.halt = to3(lane_point(p, f.at + 1.0f));
  rs.shelter = to3(shelter_at);
  rs.station = f.at;
  // The record is complete by now and must go in before its mark, whose last field is size() - 1:
  // the first stop gets 0, but in the other order it would get -1.
  c.r.route.stops.push_back(rs);
  c.r.route.marks.push_back(
      {RouteMark::Stop, f.at, rs.halt, static_cast<int>(c.r.route.stops.size()) - 1});
}

void build_toll(BuildCtx& c, const Feature& f) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2;
  const Pose q = p.route.at(f.at);
  auto gate = art::toll_gate(c.e, c.t.set_piece, p.road_width);
  // The gate's origin belongs on the left edge of the road, hence the shift by half the width from
  // the centre line.
  gate.root->transform().local_position = to3(q.p - right_of(q.heading) * half);
  gate.root->transform().local_rotation = heading_rotation(q.heading);
  c.count += 30;
  // The result has room for a single gate, unlike the toll zones and marks below, which are
  // appended to lists.
  c.r.toll_gate = gate.opening;
  c.r.toll_root = gate.root;
  // The booth's island on the left.
  c.flat("toll_island", nullptr, q.p - right_of(q.heading) * (half + 1.0f), q.heading,
         {2.0f, 0.2f, 9.0f}, c.mat("island", {0.75f, 0.72f, 0.3f, 1}));
  c.keep_out.push_back({q.p, {half + 9.0f, 12.0f}, q.heading});
  road_zone(c, "toolcube", f.at - layout::kTollZone - 2.0f, 2.0f);
  const float arm = f.at - 2.6f;  // the barrier arm stands 2.6 m before the booth
  // The recorded point is the middle of the "toolcube" zone, which ends kTollZone metres before
  // the booth and is 2 m deep. The Toll mark below takes the near edge instead, where the bus
  // first meets the zone.
  c.r.route.toll_zones.push_back(to3(lane_point(p, f.at - layout::kTollZone - 1.0f)));
  c.r.route.marks.push_back({RouteMark::Toll, f.at - layout::kTollZone - 2.0f,
                             to3(lane_point(p, f.at - layout::kTollZone)), 0});
  // The gate's mark comes 1.5 m before the arm: for a booth at station 200 the arm is at 197.4 and
  // the mark at 195.9.
  c.r.route.marks.push_back({RouteMark::Gate, arm - 1.5f, to3(lane_point(p, arm)), 0});
}

void build_crossing(BuildCtx& c, const Feature& f) {
  const PickupLevel& p = c.d.pickup;
  const Pose q = p.route.at(f.at);
  CrossingParts parts = art::crossing(c.e, c.t.set_piece, p.road_width);
  parts.root->transform().local_position = to3(q.p);
  parts.root->transform().local_rotation = heading_rotation(q.heading);
  c.count += 80;
  c.r.crossing = parts;
  // The tracks run 160 m to each side.
  c.keep_out.push_back({q.p, {170.0f, 4.0f}, q.heading});
  road_zone(c, "traincube", f.at - layout::kTrainZone, 2.0f);
  // One metre on from the near edge is the middle of the 2 m deep "traincube" zone.
  c.r.route.crossing_zones.push_back(to3(lane_point(p, f.at - layout::kTrainZone + 1.0f)));
  c.r.route.marks.push_back(
      {RouteMark::Crossing, f.at - layout::kCrossStopLine, to3(lane_point(p, f.at)), 0});
}

// One trigger box on the road watches for the bus, and the cross cars are handed to its
// JunctionSignal. The hold zones stop the cars, and the signal alone, of the code here, lets them
// go.
void build_junction(BuildCtx& c, const Feature& f, int index) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2;
  const Pose q = p.route.at(f.at);
  const eng::Vec2 u = right_of(q.heading), fw = forward_of(q.heading);
  road_zone(c, "passing", f.at - 1.0f, 2.0f);

  // The sign's trigger covers the approach and the junction itself.
  const float from = std::max(0.0f, f.at - 60.0f), to = f.at + half + 8.0f;
  // The trigger is one straight box centred between both ends. For a junction at 100 with half = 4
  // it runs from 40 to 112, so its centre is 76 and its length 72; at station 30 the start is cut
  // to 0.
  const Pose mid = p.route.at((from + to) * 0.5f);
  auto& sign =
      c.node("junction_" + std::to_string(index + 1), nullptr, to3(mid.p, 2.5f), mid.heading);
  sign.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(p.road_width + 2.0f, 5.0f, to - from),
                          true);
  auto& signal = sign.add<driving::JunctionSignal>();
  c.r.route.marks.push_back({RouteMark::Junction, f.at - half - 3.0f, to3(q.p), index});
  // Added before the cars are made, because the loop below files each car under junctions.back().
  c.r.route.junctions.push_back({to3(q.p), q.heading, {}});

  eng::GameObject* g = c.group(f.group);
  for (int k = 0; k < f.count; ++k) {
    // A loop: out along one lane to the street's end, round, and back along the other lane,
    // through the junction both ways. Car k starts at the other end.
    const float lane = half / 2;
    const eng::Vec2 lane_out = -fw * lane,
                    lane_back = fw * lane;  // right-hand traffic along +u / -u
    // The loop turns 4 m short of the street's end, and the stop points lie 5 m outside the road's
    // edge. With half = 4 and an arm of 40, far is 36 and stop is 9.
    const float far = f.arm - 4.0f, stop = half + 5.0f;
    std::vector<eng::Vec3> pts = {to3(q.p - u * far + lane_out),   to3(q.p - u * stop + lane_out),
                                  to3(q.p + u * far + lane_out),   to3(q.p + u * far + lane_back),
                                  to3(q.p + u * stop + lane_back), to3(q.p - u * far + lane_back)};
    // Moves the fourth point to the front, so the second car starts at the far end on the return
    // lane. This has to come before the car is placed, since its position and heading are read
    // from the first two points.
    if (k == 1) std::rotate(pts.begin(), pts.begin() + 3, pts.end());
    auto& car = art::traffic_car(c.e, g, index * 2 + k + 1);
    car.set_name("traffic_car");
    car.tag = "backcube";
    car.transform().local_position = pts[0];
    const eng::Vec3 dir = pts[1] - pts[0];
    car.transform().local_rotation = glm::angleAxis(std::atan2(-dir.x, -dir.z), eng::Vec3(0, 1, 0));
    auto& body = car.add<eng::RigidBody>();
    body.mass = 1300.0f;
    // Kinematic, so that the follower moves the car and collisions do not push it off its path.
    body.set_kinematic(true);
    auto& col = car.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(1.8f, 1.5f, 4.3f));
    col.center = {0, 0.75f, 0};
    c.count += 20;
    c.r.movers.push_back(&car);
    c.r.route.junctions.back().cars.push_back(&car);
    // Hold zones at both stop lines: the car that runs into one waits there for the sign.
    const eng::Vec3 zone_size(3.0f, 3.0f, 2.0f);
    // The zones are centred 1 m further out than the stop points and are 2 m deep along the
    // street, so they reach from 5 to 7 m outside the road's edge and an approaching car meets
    // them first.
    const eng::Vec2 line_a = q.p - u * (stop + 1.0f) + lane_out,
                    line_b = q.p + u * (stop + 1.0f) + lane_back;
    // Both kinds of car drive the same loop at the same speed, but the signal keeps them in
    // separate lists because it releases them differently: a spline car is resumed, a ground car
    // has its hold cleared and its speed set.
    if (f.spline) {
      auto& fol = car.add<path::SplineFollower>();
      fol.points = pts;
      fol.speed = 7.0f;
      signal.spline_cars.push_back(&fol);
      for (eng::Vec2 at : {line_a, line_b}) {
        auto& z = art::hold_zone(c.e, c.t.set_piece, fol, zone_size);
        z.transform().local_position = to3(at, 1.5f);
        z.transform().local_rotation = heading_rotation(q.heading - 90.0f);
      }
    } else {
      auto& fol = car.add<path::GroundPathFollower>();
      fol.waypoints = pts;
      fol.speed = 7.0f;
      signal.cars.push_back(&fol);
      for (eng::Vec2 at : {line_a, line_b}) {
        auto& z = art::hold_zone(c.e, c.t.set_piece, fol, zone_size);
        z.transform().local_position = to3(at, 1.5f);
        z.transform().local_rotation = heading_rotation(q.heading - 90.0f);
      }
    }
    c.count += 2;
  }
}

void build_zebra(BuildCtx& c, const Feature& f, int index) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2;
  const Pose q = p.route.at(f.at);
  const eng::Vec2 u = right_of(q.heading), fw = forward_of(q.heading);
  eng::Material* white = c.mat("zebra", {0.95f, 0.95f, 0.93f, 1});
  // Here x is the left edge of a stripe, and the stripes are half a metre wide with equal gaps.
  // With half = 3 it runs from -2.4 to 2.6, which makes six stripes.
  for (float x = -half + 0.6f; x < half - 0.3f; x += 1.0f)
    c.flat("zebra_stripe", nullptr, q.p + u * (x + 0.25f), q.heading, {0.5f, 0.012f, 3.0f}, white,
           0.02f);
  for (int i = 0; i < f.count; ++i) {
    const float along = -1.0f + static_cast<float>(i);
    auto& walker =
        c.node("pedestrian", nullptr, to3(q.p - u * (half + 1.2f) + fw * along), q.heading);
    walker.tag = "plz";
    auto& body = walker.add<eng::RigidBody>();
    body.mass = 75.0f;
    body.set_kinematic(true);
    auto& col = walker.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(0.7f, 1.8f, 0.7f));
    col.center = {0, 0.9f, 0};
    art::passenger(c.e, &walker, index * 2 + i + 7);
    c.count += 8;
    auto& w = walker.add<driving::ZebraWalker>();
    // Odd sums start on the right, so neighbours set out from opposite kerbs and the next zebra
    // begins the other way round. The node was made on the left at ground level;
    // ZebraWalker::Start moves it to kerb_a, on the raised pavement.
    const bool start_right = (index + i) % 2 == 1;
    const eng::Vec3 a = to3(q.p - u * (half + 1.2f) + fw * along, 0.15f);
    const eng::Vec3 b = to3(q.p + u * (half + 1.2f) + fw * along, 0.15f);
    w.kerb_a = start_right ? b : a;
    w.kerb_b = start_right ? a : b;
    // ZebraWalker projects the distance to the bus on this, so it must point the way the bus
    // travels; reversed, a bus that has passed would count as coming.
    w.road_dir = fw;
    // Waits of 3, 5.5 and 8 seconds put the walkers of one zebra out of step.
    w.pause = 3.0f + 2.5f * static_cast<float>(i);
    c.r.movers.push_back(&walker);
  }
  c.r.route.marks.push_back({RouteMark::Zebra, f.at - 3.0f, to3(q.p), index});
}

void build_rocks(BuildCtx& c, const Feature& f) {
  const PickupLevel& p = c.d.pickup;
  for (int i = 0; i < f.count; ++i) {
    // With f.at = 50 and spacing 4, three rocks lie at 50, 54 and 58, to the right, left and right
    // of the lane's middle, turned by 0, 15 and 30 degrees so that they look less alike.
    const float s = f.at + f.spacing * static_cast<float>(i);
    const Pose q = p.route.at(s);
    auto& rock = art::road_rock(c.e, c.t.set_piece);
    const float wheel = (i % 2 == 0 ? 0.9f : -0.9f);  // under one wheel track, then the other
    rock.transform().local_position = to3(lane_point(p, s) + right_of(q.heading) * wheel);
    rock.transform().local_rotation = heading_rotation(q.heading + 15.0f * static_cast<float>(i));
    c.count += 3;
  }
}

// A green arrow floating over the lane: part of its "arrow" zone, gone with it.
void arrow_visual(BuildCtx& c, eng::GameObject& zone, float heading_change) {
  eng::Material* green = c.lit("arrow", {0.2f, 0.95f, 0.4f, 1});
  auto& a = c.node("arrow_sign", &zone, {0, 1.5f, -2.0f});
  a.transform().local_rotation = heading_rotation(heading_change);
  // Forward is -z, so the shaft goes behind the arrow's origin and the head in front of it.
  auto& shaft = c.node("shaft", &a, {0, 0, 0.6f});
  shaft.transform().local_scale = {0.5f, 0.25f, 2.2f};
  shaft.add<eng::MeshRenderer>(eng::MeshKind::Box, green);
  auto& head = c.node("head", &a, {0, 0, -1.2f});
  // This turn carries the head's own y axis to -z, the way the arrow points. Scale applies before
  // it, so 0.3 on z ends up as the head's thickness from top to bottom.
  head.transform().local_rotation = glm::angleAxis(glm::radians(-90.0f), eng::Vec3(1, 0, 0));
  head.transform().local_scale = {1.4f, 1.4f, 0.3f};
  head.add<eng::MeshRenderer>(eng::MeshKind::Cone, green);
}

void build_reset(BuildCtx& c, const Feature& f) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2;
  const Pose q = p.route.at(f.at);
  // The sign of f.side chooses the side, positive being right. The zone is 8 m wide and centred
  // 4.5 m beyond the pavement, so driving on the pavement still leaves half a metre before it.
  const eng::Vec2 at = q.p + right_of(q.heading) * (f.side * (half + layout::kPavement + 4.5f));
  c.zone("cube" + std::to_string(f.cube), nullptr, at, q.heading, {8.0f, kZoneHeight, 18.0f});
  // Half extents again: the 8 by 18 m zone with half a metre to spare all round.
  c.keep_out.push_back({at, {4.5f, 9.5f}, q.heading});
  // Level 3 has reset points of its own; the other levels share sp7 .. sp12.
  const int index = c.d.level == 3 ? f.cube - 1 : f.cube + 5;
  // The bus comes back 30 m before the zone, but not nearer the route's beginning than the start
  // point at 8 m: a zone at station 20 gives 8, not -10.
  place_point(c.t.sp[index], p, std::max(8.0f, f.at - 30.0f));
}

void build_parked(BuildCtx& c, const Feature& f) {
  const PickupLevel& p = c.d.pickup;
  const float half = p.road_width / 2;
  const Pose q = p.route.at(f.at);
  const eng::Vec2 u = right_of(q.heading), fw = forward_of(q.heading);
  const float along = static_cast<float>(f.count) * 3.0f + 2.0f, depth = 7.0f;
  const eng::Vec2 centre = q.p + u * (f.side * (half + layout::kPavement + 0.8f + depth * 0.5f));
  const Box2 lot{centre, {depth * 0.5f, along * 0.5f}, q.heading};
  // Only ground claimed so far counts, so the order of the features decides who gets it. A lot
  // that does not fit is left out whole, with nothing painted or reserved.
  if (!c.free_ground(lot)) return;
  c.flat("car_park", nullptr, centre, q.heading, {depth, 0.03f, along},
         c.mat("lot", {0.26f, 0.26f, 0.28f, 1}));
  eng::Material* white = c.mat("paint", {0.94f, 0.94f, 0.9f, 1});
  eng::GameObject* g = c.group("car2");
  for (int i = 0; i < f.count; ++i) {
    // Bays are 3 m wide. Four of them make a lot of 14 m with cars at -4.5, -1.5, 1.5 and 4.5 from
    // its centre; each line lies 1.5 m behind its bay's middle.
    const float off = -along * 0.5f + 2.5f + 3.0f * static_cast<float>(i);
    c.flat("lot_line", nullptr, centre + fw * (off - 1.5f), q.heading, {depth - 1.0f, 0.01f, 0.12f},
           white, 0.03f);
    if (c.pick(5) == 0) continue;  // a free space here and there
    auto& car = art::traffic_car(c.e, g, i + f.count);
    car.set_name("parked_car");
    art::park_car(car);
    car.transform().local_position = to3(centre + fw * off);
    // Cars stand nose away from the road on both sides: -90 degrees turns them right, 90 turns
    // them left.
    car.transform().local_rotation = heading_rotation(q.heading + (f.side > 0 ? -90.0f : 90.0f));
    c.count += 18;
  }
  // Claimed only after the test above, which would otherwise find the lot's own box in the way.
  c.keep_out.push_back(lot);
}

void build_terminal(BuildCtx& c) {
  const PickupLevel& p = c.d.pickup;
  const float len = p.route.length(), half = p.road_width / 2;
  const Pose end = p.route.at(len);
  const eng::Vec2 fw = forward_of(end.heading);
  road_zone(c, "arrive", len - layout::kArriveFromEnd, 2.0f);
  eng::Material* frame = c.mat("terminal_frame", {0.22f, 0.3f, 0.42f, 1});
  eng::Material* roof = c.mat("terminal_roof", {0.85f, 0.86f, 0.88f, 1});
  // The canopy is centred 10 m before the end, and its 19 m roof covers from 19.5 to 0.5 m before
  // it.
  const Pose cq = p.route.at(len - 10.0f);
  for (int k = -1; k <= 1; k += 2)
    for (float a : {-8.0f, 0.0f, 8.0f})
      c.flat("canopy_post", nullptr,
             cq.p + right_of(cq.heading) * (k * (half + 0.6f)) + forward_of(cq.heading) * a,
             cq.heading, {0.3f, 4.6f, 0.3f}, frame);
  c.flat("canopy_roof", nullptr, cq.p, cq.heading, {p.road_width + 2.4f, 0.3f, 19.0f}, roof, 4.6f);
  c.flat("terminal_sign", nullptr, cq.p + forward_of(cq.heading) * -9.6f, cq.heading,
         {4.0f, 0.8f, 0.1f}, c.lit("terminal_sign", {0.98f, 0.66f, 0.12f, 1}), 3.6f);
  // The station building closes the road.
  auto& b = art::building(c.e, c.t.set_piece, {p.road_width + 14.0f, 9.0f, 10.0f}, 3);
  // The building is 10 m deep and centred 9 m past the end, so its front stands 4 m beyond the
  // last point of the route.
  b.transform().local_position = to3(end.p + fw * 9.0f);
  b.transform().local_rotation = heading_rotation(end.heading);
  auto& col =
      b.add<eng::Collider>(eng::ColliderShape::Box, eng::Vec3(p.road_width + 14.0f, 9.0f, 10.0f));
  col.center = {0, 4.5f, 0};
  c.flat("plaza", nullptr, end.p + fw * 2.0f, end.heading, {p.road_width + 16.0f, 0.14f, 4.0f},
         c.mat("pavement", {0.55f, 0.54f, 0.52f, 1}));
  // Reaches from 6 m before the end to 18 m past it, which takes in the plaza and the building;
  // the next box does the same for the canopy.
  c.keep_out.push_back({end.p + fw * 6.0f, {half + 12.0f, 12.0f}, end.heading});
  c.keep_out.push_back({cq.p, {half + 3.0f, 11.0f}, cq.heading});
  c.count += 20;
  c.r.route.marks.push_back(
      {RouteMark::End, len - layout::kArriveFromEnd, to3(lane_point(p, len)), 0});
}

}  // namespace

// Runs before build_route_info, which sorts the marks that the builders here append in feature
// order.
void build_features(BuildCtx& c) {
  const PickupLevel& p = c.d.pickup;
  const RoutePath& r = p.route;
  place_point(c.t.start_point, p, 8.0f);
  // Each counter moves only for its own kind, so the second junction is number 1 whatever lies
  // between. Marks carry these numbers, and for junctions they match the entry in route.junctions.
  int stops = 0, junctions = 0, zebras = 0;
  // Ground-claiming features first, so the scenery keeps clear of them.
  for (const Feature& f : p.features) {
    switch (f.kind) {
      case Feature::Stop:
        build_stop(c, f, stops++);
        break;
      case Feature::Toll:
        build_toll(c, f);
        break;
      case Feature::Crossing:
        build_crossing(c, f);
        break;
      case Feature::Junction:
        build_junction(c, f, junctions++);
        break;
      case Feature::Zebra:
        build_zebra(c, f, zebras++);
        break;
      case Feature::Rocks:
        build_rocks(c, f);
        break;
      case Feature::Reset:
        build_reset(c, f);
        break;
      case Feature::Parked:
        build_parked(c, f);
        break;
      case Feature::Zone: {
        // A zone set off to one side is half the road wide; zero passes on to road_zone's default,
        // the full width.
        const float width = f.offset != 0.0f ? p.road_width / 2 : 0.0f;
        auto& z = road_zone(c, f.tag, f.at, 3.0f, f.offset, width);
        if (f.tag == "arrow") {
          // The arrow turns by how much the road bends over the next 30 m, or up to the end of the
          // route if that is nearer. A road going straight gives 0 and an arrow pointing ahead.
          const float h0 = r.at(f.at).heading,
                      h1 = r.at(std::min(r.length(), f.at + 30.0f)).heading;
          arrow_visual(c, z, h1 - h0);
        }
        break;
      }
    }
  }
  // Every turn is announced 40 m ahead.
  float last = 0.0f;
  for (const Piece& piece : r.pieces()) {
    // Length over radius is the bend in radians: 20 m at radius 40 is 28.6 degrees and counts as a
    // turn, 15 m is 21.5 and does not.
    if (piece.kind == Piece::Arc && glm::degrees(piece.length / piece.radius) >= 25.0f) {
      const float s = std::max(last + 2.0f, piece.s0 - layout::kTurnCue);
      road_zone(c, piece.turn > 0 ? "turnleft" : "turnright", s, 3.0f);
    }
    last = piece.s0 + piece.length;
  }
  build_terminal(c);
}

void build_route_info(BuildCtx& c) {
  const PickupLevel& p = c.d.pickup;
  RouteInfo& ri = c.r.route;
  const float len = p.route.length();
  // Steps are at most 2 m, and there are at least two of them. A route of 101 m gets 51 steps and
  // so 52 points, both ends included.
  const int n = std::max(2, static_cast<int>(std::ceil(len / 2.0f)));
  for (int i = 0; i <= n; ++i) {
    const float s = len * static_cast<float>(i) / n;
    ri.path.push_back(to3(lane_point(p, s)));
    ri.path_s.push_back(s);
    // The three path lists run in parallel, so each point needs an entry in all of them; no point
    // of a pick-up route is marked as reverse.
    ri.path_reverse.push_back(0);
  }
  ri.length_m = len;
  ri.lane_offset = lane_offset(p);
  // Marks were added builder by builder and not along the road. Their numbers stay valid after
  // sorting because the stops and junctions they refer to are not moved; marks at an equal station
  // may land in either order.
  std::sort(ri.marks.begin(), ri.marks.end(),
            [](const RouteMark& a, const RouteMark& b) { return a.s < b.s; });
}

}  // namespace levels
