/*
 * Runs coroutines as timed sequences tied to a game object. A sequence runs at once on start until
 * its first wait, which files its handle with an absolute wake time; run_due later resumes those
 * whose time has come. live_ lists the unfinished sequences with their owners, and a handle
 * missing from it must not be touched, as its frame may be gone.
 */
#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/engine.h"

namespace eng {

void Sequence::promise_type::unhandled_exception() noexcept {
  std::fprintf(stderr, "fatal: exception escaped a timed sequence\n");
  std::terminate();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    // Emptying the source keeps its destructor from destroying the same frame again.
    o.h_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (h_) h_.destroy();
}

void GameWait::await_suspend(Sequence::Handle h) const {
  Engine* e = h.promise().engine;
  // At game time 10, a wait of 2 wakes at 12. This clock stands still while time_scale is 0; the
  // unscaled one runs on.
  e->schedule(h, e->time().time() + seconds, false);
}

void UnscaledWait::await_suspend(Sequence::Handle h) const {
  Engine* e = h.promise().engine;
  e->schedule(h, e->time().unscaled_time() + seconds, true);
}

void Scheduler::start(Engine& engine, GameObject& owner, Sequence s) {
  Sequence::Handle h = s.release();
  if (!h) return;
  if (!owner.active_in_hierarchy() || owner.destroyed()) {
    h.destroy();  // a sequence cannot start on an inactive object
    return;
  }
  // Filled in before the first resume, because await_suspend reads the engine from the promise.
  h.promise().engine = &engine;
  h.promise().owner = &owner;
  h.promise().id = ++order_;
  live_.push_back({&owner, h});
  resume(h);
}

void Scheduler::schedule(Sequence::Handle h, double wake, bool unscaled) {
  waiting_.push_back(Pending{wake, ++order_, h, unscaled});
}

namespace {
template <class V, class P>
void erase_if_vec(V& v, P pred) {
  v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}
}  // namespace

// The handle leaves both lists before its frame is destroyed, so neither keeps a dangling one.
void Scheduler::forget(Sequence::Handle h) {
  erase_if_vec(live_, [&](auto& p) { return p.second == h; });
  erase_if_vec(waiting_, [&](auto& p) { return p.h == h; });
  h.destroy();
}

void Scheduler::resume(Sequence::Handle h) {
  // A stack, because a running sequence may start another.
  running_.push_back(h);
  h.resume();
  running_.pop_back();
  // A null owner is the mark end_owned_by leaves on a sequence that was still running; its frame
  // can be destroyed only now that it has suspended.
  const bool killed = h.promise().owner == nullptr;
  if (h.done() || killed) forget(h);
}

void Scheduler::end_owned_by(const GameObject& obj) {
  // Collected first, since forget erases from live_.
  std::vector<Sequence::Handle> doomed;
  for (auto& [o, h] : live_)
    if (o == &obj) doomed.push_back(h);
  for (auto h : doomed) {
    h.promise().owner = nullptr;
    if (std::find(running_.begin(), running_.end(), h) != running_.end()) continue;
    forget(h);
  }
}

void Scheduler::clear() {
  for (auto& [o, h] : live_) h.destroy();
  live_.clear();
  waiting_.clear();
}

void Scheduler::run_due(double game_now, double unscaled_now) {
  if (waiting_.empty()) return;
  constexpr double eps = 1e-6;
  const double gt = game_now + eps, ut = unscaled_now + eps;
  auto is_due = [&](const Pending& p) { return p.wake <= (p.unscaled ? ut : gt); };
  std::vector<Pending> due;
  for (auto& p : waiting_)
    if (is_due(p)) due.push_back(p);
  if (due.empty()) return;
  // Due entries are taken out before the first resume, so a wait of 0 made during this pass runs
  // in the next one instead of looping here.
  erase_if_vec(waiting_, is_due);
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    // Equal wake times resume in the order they were scheduled.
    return a.wake != b.wake ? a.wake < b.wake : a.order < b.order;
  });
  for (auto& p : due) {
    // A sequence resumed earlier in this pass may have ended this one.
    bool alive = false;
    for (auto& [o, h] : live_)
      if (h == p.h) alive = true;
    if (alive) resume(p.h);
  }
}

}  // namespace eng

namespace eng {

void Engine::start_sequence(Component& owner, Sequence s) {
  sequences_.start(*this, owner.object(), std::move(s));
}

}  // namespace eng
