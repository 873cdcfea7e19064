// Building blocks shared by the prefab files.
#pragma once

#include <string>

#include "art/prefabs.h"

namespace art {

eng::Quat yaw_pitch_roll(float yaw, float pitch, float roll);
// A self-lit material (lamps, signals, beams) made on first use.
eng::Material& lit_material(eng::Engine& e, const std::string& name, eng::Vec4 color);
eng::GameObject& node(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                      eng::Vec3 pos, eng::Quat rot = eng::Quat(1, 0, 0, 0));
eng::GameObject& rotated_shape(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                               eng::MeshKind kind, eng::Vec3 pos, eng::Vec3 size, eng::Quat rot,
                               eng::Material* m);
// A spot light lit only after dark, `pitch` degrees about its local X (-90: straight down).
eng::Light& night_spot(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                       eng::Vec3 pos, float pitch, eng::Vec3 color, float intensity, float range,
                       float spot_angle);
// A wheel: an unscaled hub whose local X is the axle (spin it about X), with the tyre and rim as
// children shifted `outboard` metres along the axle, so the hub's own transform stays free for
// spin and steering and stays where the physics puts the wheel.
eng::GameObject& wheel(eng::Engine& e, eng::GameObject* parent, const std::string& name,
                       eng::Vec3 hub, float diameter, float width, float outboard);

}  // namespace art
