// Internals of the level builder, shared by its files: the build context (engine, targets, data,
// materials, a seeded random source, the ground kept free of scenery) and the builder steps.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "driving/level_targets.h"
#include "levels/level_checks.h"
#include "levels/level_data.h"

namespace levels {

struct BuildCtx {
  BuildCtx(eng::Engine& e, const LevelTargets& t, const LevelData& d, LevelBuildResult& r);

  eng::Engine& e;
  const LevelTargets& t;
  const LevelData& d;
  LevelBuildResult& r;
  std::mt19937 rng;
  std::vector<Box2> keep_out;  // ground that scenery must leave free
  std::vector<Solid> solids;   // what stops a bus, beside a route (checked once all is built)

  float rand(float lo, float hi);
  int pick(int n);  // 0..n-1
  eng::Material* mat(const std::string& name, eng::Vec4 color);
  eng::Material* lit(const std::string& name, eng::Vec4 color);
  // A named scenery/traffic group of the targets; the set piece when the group is missing.
  eng::GameObject* group(const std::string& name) const;
  bool free_ground(const Box2& b, float margin = 0.0f) const;

  // Scene helpers. `parent` null = the set piece.
  eng::GameObject& node(const std::string& name, eng::GameObject* parent, eng::Vec3 pos,
                        float heading = 0.0f);
  eng::GameObject& flat(const std::string& name, eng::GameObject* parent, eng::Vec2 centre,
                        float heading, eng::Vec3 size, eng::Material* m, float y = 0.0f);
  eng::GameObject& zone(const std::string& tag, eng::GameObject* parent, eng::Vec2 centre,
                        float heading, eng::Vec3 size);
  int count = 0;  // objects made (figures for the README)
};

// Pick-up routes (level_build_road.cpp, level_build_scenery.cpp, level_build_features.cpp).
void build_road(BuildCtx& c);
void build_scenery(BuildCtx& c);
void build_features(BuildCtx& c);
void build_route_info(BuildCtx& c);
// Guide paint through the bends and into the stops, and into a yard's bay
// (level_build_guides.cpp).
void build_guides(BuildCtx& c);
void build_bay_guide(BuildCtx& c);
// Paint of a stop whose bus halts at q (level_build_looks.cpp).
void dress_stop(BuildCtx& c, const Pose& q);
// Pedestrians strolling the pavements of the built-up stretches; not solid.
void build_street_life(BuildCtx& c);
// Parking yards (level_build_parking.cpp).
void build_parking(BuildCtx& c);

// The bus's lane: lateral offset of its centre from the road's centre line.
inline float lane_offset(const PickupLevel& p) {
  return p.road_width / 4.0f;
}
eng::Vec2 lane_point(const PickupLevel& p, float s);

}  // namespace levels
