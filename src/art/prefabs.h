// Composite models and primitives shared by the scene builders. Visual only: no colliders or
// bodies unless a function says so. Every model faces -Z (forward) with its origin on the ground.
#pragma once

#include <string>

#include "platform/engine.h"

namespace art {

// A named colour material from the registry (made on first use).
eng::Material& color_material(eng::Engine& e, const std::string& name, eng::Vec4 color);

// A primitive child with a MeshRenderer: pos is local, size the scale.
eng::GameObject& shape(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                       eng::MeshKind kind, eng::Vec3 pos, eng::Vec3 size, eng::Material* m);
inline eng::GameObject& box(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                            eng::Vec3 pos, eng::Vec3 size, eng::Material* m) {
  return shape(e, parent, name, eng::MeshKind::Box, pos, size, m);
}
// The same with a static box collider of that size (a solid object of the scene).
eng::GameObject& solid_box(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                           eng::Vec3 pos, eng::Vec3 size, eng::Material* m);

// The city bus, about 12 m long, 2.55 m wide, 3.2 m tall. The body uses `livery`.
struct BusParts {
  eng::GameObject* root = nullptr;
  eng::GameObject* body = nullptr;
  eng::GameObject* door = nullptr;  // front door leaf, flush with the side; slides out and back
  eng::GameObject* wheels[4] = {};  // FL FR RL RR, spin about local X
  eng::GameObject* head_light = nullptr;  // beams, inactive
  eng::GameObject* left_lamps[2] = {};    // front and rear left indicator lamps, inactive
  eng::GameObject* right_lamps[2] = {};
  // Lamp parts, each kind with its own material ("bus_head_lamp", "bus_tail_lamp",
  // "bus_brake_lamp", "bus_indicator", "bus_cabin_light"): left then right; the third brake
  // lamp sits high in the middle.
  eng::GameObject* head_lamps[2] = {};
  eng::GameObject* tail_lamps[2] = {};
  eng::GameObject* brake_lamps[3] = {};
  eng::GameObject* cabin_light = nullptr;
  eng::GameObject* cab_mount = nullptr;       // driver's eye point
  eng::GameObject* door_cam_mount = nullptr;  // outside, looking at the door
  eng::GameObject* mirror_mount = nullptr;    // rear-view point
};
// `interior` false: dark glass and no cabin behind it (buses that stand in the scenery).
BusParts bus(eng::Engine& e, eng::GameObject* parent, eng::Material* livery, bool interior = true);

eng::GameObject& passenger(eng::Engine& e, eng::GameObject* parent, int variant);
eng::GameObject& tree(eng::Engine& e, eng::GameObject* parent, int variant);
eng::GameObject& lamp_post(eng::Engine& e, eng::GameObject* parent);
// A building of the given footprint and height; variant picks colours and window pattern.
eng::GameObject& building(eng::Engine& e, eng::GameObject* parent, eng::Vec3 size, int variant);
eng::GameObject& bus_shelter(eng::Engine& e, eng::GameObject* parent);
// Its lamps burn after dark; park_car() puts them out for a car that stands.
eng::GameObject& traffic_car(eng::Engine& e, eng::GameObject* parent, int variant);
void park_car(eng::GameObject& car);
eng::GameObject& parked_bus(eng::Engine& e, eng::GameObject* parent, int variant);
eng::GameObject& cone(eng::Engine& e, eng::GameObject* parent);
// A chevron painted on the road, pointing forward (-Z): two strokes `width` apart at the origin
// that meet 1.6 m ahead of it, in amber paint that the headlights and the night still show.
eng::GameObject& road_chevron(eng::Engine& e, eng::GameObject* parent, float width);
// The guide paint's material (dashes of a guide line).
eng::Material& guide_paint(eng::Engine& e);
eng::GameObject& rock(eng::Engine& e, eng::GameObject* parent);
// A barrier: post at the origin, arm child "arm" pivoting about local Z at the post top,
// pointing along +X for `length` metres (down). Lifting = arm rotated to 85 degrees about Z.
eng::GameObject& barrier(eng::Engine& e, eng::GameObject* parent, float length);
eng::GameObject& train_car(eng::Engine& e, eng::GameObject* parent, bool locomotive);
eng::GameObject& signal_light(eng::Engine& e, eng::GameObject* parent, eng::Vec4 color);
eng::GameObject& toll_booth(eng::Engine& e, eng::GameObject* parent);
eng::GameObject& wind_turbine(eng::Engine& e,
                              eng::GameObject* parent);  // child "rotor" spins about Z
eng::GameObject& coin(eng::Engine& e, eng::GameObject* parent);
// A gable roof on a building whose walls are `wall_height` tall: `size` is its width (X), rise
// and length (Z, the ridge's direction).
eng::GameObject& pitched_roof(eng::Engine& e, eng::GameObject* building, eng::Vec3 size,
                              float wall_height);
// A grazing animal: 0 a sheep, 1 a brown cow, 2 a black-and-white cow.
eng::GameObject& farm_animal(eng::Engine& e, eng::GameObject* parent, int variant);

}  // namespace art
