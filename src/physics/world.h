// The Bullet physics layer: one world per scene.
#pragma once

#include "platform/engine.h"

// Sets the engine's physics factory so that every scene load gets a fresh Bullet world.
void install_physics(eng::Engine& engine);

namespace phys {
using ::install_physics;
}  // namespace phys
