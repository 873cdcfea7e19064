// The frame loop. The order of the steps is documented at the top of platform/engine.h; keep
// this code in that order.
#include <algorithm>

#include "platform/engine.h"
#include "platform/ui_router.h"

namespace eng {

// The order of steps matters inside the clocks too: hooks and later callbacks already see this
// frame's times, and a negative step counts as zero.
void Engine::run_frame(double unscaled_dt) {
  // 1. clocks
  if (unscaled_dt < 0) unscaled_dt = 0;
  ++time_.frames_;
  time_.unscaled_delta_ = unscaled_dt;
  time_.unscaled_ += unscaled_dt;
  set_clock(time_.unscaled_);
  // The clamp comes before the scale. With max_delta 0.1 and time_scale 2, a stall of 0.5 s gives
  // 0.1 * 2 = 0.2 s of game time, while the unscaled clock takes the full 0.5. A negative
  // time_scale acts as 0.
  const double game_dt = std::min(unscaled_dt, time_.max_delta) * std::max(0.0, time_.time_scale);
  time_.delta_ = game_dt;
  time_.time_ += game_dt;
  for (auto& hook : frame_hooks_) hook(time_.unscaled_);

  // 2. hand-over queue
  std::vector<std::function<void()>> work;
  {
    // Only the swap happens under the lock, so other threads are not held up while the work runs.
    // What lands in posted_ meanwhile waits for the next frame.
    std::lock_guard<std::mutex> lock(post_mu_);
    work.swap(posted_);
  }
  for (auto& w : work) w();

  // 3. pending starts (components enabled during a Start are started next frame)
  std::vector<Component*> starting;
  starting.swap(to_start_);
  for (auto* c : starting)
    if (!c->started_ && c->active_and_enabled()) {
      // Set before the call, so a component queued twice is still started once.
      c->started_ = true;
      c->Start();
    }
  // (one not enabled now is queued again when it is next enabled)

  // 4. input routing
  ui_->route_queued();

  // 5. fixed steps
  time_.acc_ += game_dt;
  // The small tolerance lets a sum that rounding left just short of a step count as one. With
  // fixed_delta 0.02, 0.05 s gives two steps and carries 0.01 over. time_scale is read again each
  // turn, so a callback that sets it to 0 stops the loop.
  while (time_.acc_ + 1e-9 >= time_.fixed_delta && time_.time_scale > 0) {
    time_.acc_ -= time_.fixed_delta;
    time_.fixed_time_ += time_.fixed_delta;
    fixed_step();
  }
  // The tolerance can leave the remainder a hair below zero.
  if (time_.acc_ < 0) time_.acc_ = 0;

  // 6. Update
  const std::size_t n = update_list_.size();
  // The count is fixed beforehand, so components appended during Update wait a frame; indexing
  // survives the list reallocating as it grows.
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = update_list_[i];
    if (c->started_ && c->active_and_enabled()) c->Update();
  }

  // 7. timed sequences
  sequences_.run_due(time_.time(), time_.unscaled_time());

  // 8. LateUpdate
  const std::size_t m = late_list_.size();
  for (std::size_t i = 0; i < m; ++i) {
    Component* c = late_list_[i];
    if (c->started_ && c->active_and_enabled()) c->LateUpdate();
  }

  // 9. render
  if (render_cb_) render_cb_();

  // 10. deferred destroys, pending scene load
  finish_frame_structural();
  input_.end_frame();
}

void Engine::fixed_step() {
  time_.in_fixed_ = true;
  const std::size_t n = fixed_list_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = fixed_list_[i];
    if (c->started_ && c->active_and_enabled()) c->FixedUpdate();
  }
  if (physics_) {
    contacts_.clear();
    physics_->step(time_.fixed_delta, contacts_);
    // Handlers run from a local list, so a change to contacts_ cannot upset the loop.
    std::vector<ContactEvent> events;
    events.swap(contacts_);
    for (auto& e : events) dispatch_contact(e);
  }
  time_.in_fixed_ = false;
}

// Delivery is one way: only the components of self are called, so both sides hear of a contact
// only if there is an event for each.
void Engine::dispatch_contact(const ContactEvent& e) {
  if (!e.self || !e.other || e.self->destroyed_ || !e.self->active_in_hierarchy()) return;
  GameObject& self = *e.self;
  GameObject& other = *e.other;
  for (std::size_t i = 0; i < self.components_.size(); ++i) {
    Component* c = self.components_[i].get();
    // Tested again for each component, because an earlier handler may have switched the object
    // off. started_ is not asked for, so a contact can arrive before Start.
    if (!c->enabled_ || c->destroyed_ || !c->awoken_ || !self.active_in_hierarchy()) continue;
    switch (e.kind) {
      case ContactEvent::TriggerEnter:
        c->OnTriggerEnter(other);
        break;
      case ContactEvent::TriggerExit:
        c->OnTriggerExit(other);
        break;
      case ContactEvent::CollisionEnter:
        c->OnCollisionEnter(other);
        break;
    }
  }
}

void Engine::send_trigger_enter(GameObject& self, GameObject& other) {
  dispatch_contact({ContactEvent::TriggerEnter, &self, &other});
}
void Engine::send_trigger_exit(GameObject& self, GameObject& other) {
  dispatch_contact({ContactEvent::TriggerExit, &self, &other});
}
void Engine::send_collision_enter(GameObject& self, GameObject& other) {
  dispatch_contact({ContactEvent::CollisionEnter, &self, &other});
}

void Engine::notify_app_pause(bool paused) {
  // By index: a handler may add components.
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && !c->destroyed_ && c->active_and_enabled())
      c->OnApplicationPause(paused);
}

}  // namespace eng
