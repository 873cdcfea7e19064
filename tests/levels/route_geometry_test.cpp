// Route geometry: straights and arcs from a start pose, stations, distances, footprints.
#include <gtest/gtest.h>

#include "levels/level_checks.h"
#include "levels/level_route.h"

namespace {

using levels::Piece;
using levels::Pose;

Piece straight(float l) {
  Piece p;
  p.length = l;
  return p;
}
Piece arc(int turn, float degrees, float radius) {
  Piece p;
  p.kind = Piece::Arc;
  p.turn = turn;
  p.radius = radius;
  p.length = glm::radians(degrees) * radius;
  return p;
}

void expect_pose(const Pose& a, eng::Vec2 p, float heading) {
  EXPECT_NEAR(a.p.x, p.x, 1e-3f);
  EXPECT_NEAR(a.p.y, p.y, 1e-3f);
  EXPECT_NEAR(a.heading, heading, 1e-3f);
}

TEST(RouteGeometry, HeadingZeroFacesMinusZAndLeftTurnsRaiseIt) {
  expect_pose(levels::advance({}, straight(10), 10), {0, -10}, 0);
  // A left quarter circle of 20 m from the origin ends 20 m left (-X) and 20 m ahead (-Z).
  expect_pose(levels::advance({}, arc(1, 90, 20), arc(1, 90, 20).length), {-20, -20}, 90);
  expect_pose(levels::advance({}, arc(-1, 90, 20), arc(-1, 90, 20).length), {20, -20}, -90);
}

TEST(RouteGeometry, ReversingMovesBackAndTurnsTheOtherWay) {
  expect_pose(levels::advance({}, straight(5), 5, true), {0, 5}, 0);
  // Backing with the wheels to the right: the rear swings right, the nose turns left.
  const Piece a = arc(-1, 90, 10);
  expect_pose(levels::advance({}, a, a.length, true), {10, 10}, 90);
}

TEST(RouteGeometry, StationsDistancesAndProjection) {
  const levels::RoutePath r({{0, 0}, 0}, {straight(100), arc(-1, 90, 25), straight(100)});
  EXPECT_NEAR(r.length(), 200.0f + glm::radians(90.0f) * 25.0f, 1e-3f);
  expect_pose(r.at(50), {0, -50}, 0);
  expect_pose(r.at(r.length()), {125, -125}, -90);
  expect_pose(r.at(-5), {0, 0}, 0);  // clamped
  EXPECT_EQ(r.piece_at(120), 1);
  EXPECT_EQ(r.piece_at(150), 2);
  EXPECT_NEAR(r.distance_to({6, -40}), 6.0f, 1e-3f);
  EXPECT_NEAR(r.station_of({3, -70}), 70.0f, 0.05f);
}

TEST(RouteGeometry, FootprintsOverlapOnlyWhenTheyTouch) {
  const levels::Box2 bus = levels::bus_box({{0, 0}, 0});
  EXPECT_TRUE(levels::overlap(bus, {{2.0f, 0}, {0.8f, 0.8f}, 0}));
  EXPECT_FALSE(levels::overlap(bus, {{2.2f, 0}, {0.8f, 0.8f}, 0}));
  EXPECT_TRUE(levels::overlap(bus, {{2.2f, 0}, {0.8f, 0.8f}, 0}, 0.35f));
  // Turned 90 degrees, the bus is 12 m across X.
  EXPECT_TRUE(levels::overlap(levels::bus_box({{0, 0}, 90}), {{5.5f, 0}, {0.3f, 0.3f}, 0}));
  EXPECT_FALSE(levels::overlap(levels::bus_box({{0, 0}, 0}), {{5.5f, 0}, {0.3f, 0.3f}, 0}));
}

TEST(RouteGeometry, ParkingManoeuvreSamplesEndWhereTheLegsEnd) {
  levels::ParkingLevel p;
  p.start = {{0, 0}, 0};
  levels::Leg fwd, back;
  fwd.pieces = {straight(40)};
  back.reverse = true;
  back.pieces = {arc(-1, 90, 13), straight(9)};
  p.drive = {fwd, back};
  const auto pts = levels::sample_drive(p, 0.5f);
  ASSERT_FALSE(pts.empty());
  EXPECT_FALSE(pts.front().reverse);
  EXPECT_TRUE(pts.back().reverse);
  EXPECT_EQ(pts.back().leg, 1);
  expect_pose(pts.back().pose, {22, -27}, 90);
}

}  // namespace
