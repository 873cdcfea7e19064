// Rigid bodies, colliders, cameras, canvases, renderers and lights tell the scene's services
// when they come and go.
#include "platform/engine.h"

namespace eng {

void RigidBody::set_kinematic(bool k) {
  // Setting the same value again must not reach the lines below, or it would stop a moving
  // kinematic body.
  if (k == kinematic_) return;
  kinematic_ = k;
  if (k) {
    velocity = Vec3(0.0f);
    angular_velocity = Vec3(0.0f);
  }
  // The flag and velocities are already updated when the world is told. A body without a handle is
  // skipped.
  if (auto* w = engine().physics(); w && physics_handle) w->body_kinematic_changed(*this);
}

// The engine may have no physics world, as it makes one only when a factory is set, so bodies and
// colliders test for it.
void RigidBody::OnEnable() {
  if (auto* w = engine().physics()) w->add_body(*this);
}
void RigidBody::OnDisable() {
  if (auto* w = engine().physics()) w->remove_body(*this);
}

void Collider::OnEnable() {
  if (auto* w = engine().physics()) w->add_collider(*this);
}
void Collider::OnDisable() {
  if (auto* w = engine().physics()) w->remove_collider(*this);
}

// Enabling a camera again moves it to the end of the engine's list, which decides the order of
// cameras with equal depth.
void Camera::OnEnable() {
  engine().camera_enabled(*this, true);
}
void Camera::OnDisable() {
  engine().camera_enabled(*this, false);
}

void MeshRenderer::OnEnable() {
  engine().renderer_enabled(*this, true);
}
void MeshRenderer::OnDisable() {
  engine().renderer_enabled(*this, false);
}
void Light::OnEnable() {
  engine().light_enabled(*this, true);
}
void Light::OnDisable() {
  engine().light_enabled(*this, false);
}

void Canvas::OnEnable() {
  engine().canvas_enabled(*this, true);
}
void Canvas::OnDisable() {
  engine().canvas_enabled(*this, false);
}

}  // namespace eng
