/*
 * Binds the engine's physics interface to Bullet.
 */
#include "physics/world.h"

#include "physics/bullet_world.h"

void install_physics(eng::Engine& engine) {
  // The engine stores this, so it captures nothing.
  engine.set_physics_factory([](eng::Engine&) -> std::unique_ptr<eng::PhysicsWorld> {
    return std::make_unique<phys::BulletWorld>();
  });
}
