/*
 * Links a component to its object and engine, and keeps OnEnable and OnDisable strictly paired as
 * its enabled flag changes.
 */
#include "platform/engine.h"

namespace eng {

Transform& Component::transform() const {
  return object_->transform();
}
Engine& Component::engine() const {
  return object_->engine();
}

bool Component::active_and_enabled() const {
  return enabled_ && !destroyed_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // On an inactive object only the flag changes; Engine::activate_component sends OnEnable when
  // the object becomes active.
  if (!object_->active_in_hierarchy()) return;
  if (on) {
    if (!enable_notified_) {
      // Set before the callback, so a nested call from OnEnable cannot notify twice.
      enable_notified_ = true;
      OnEnable();
      engine().queue_start(*this);
    }
  } else if (enable_notified_) {
    enable_notified_ = false;
    OnDisable();
  }
}

void Component::start_sequence(Sequence s) {
  engine().start_sequence(*this, std::move(s));
}

}  // namespace eng
