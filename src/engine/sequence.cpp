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
    o.h_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (h_) h_.destroy();
}

void GameWait::await_suspend(Sequence::Handle h) const {
  Engine* e = h.promise().engine;
  e->schedule(h, e->time().time() + seconds, false);
}

void UnscaledWait::await_suspend(Sequence::Handle h) const {
  Engine* e = h.promise().engine;
  e->schedule(h, e->time().unscaled_time() + seconds, true);
}

void Engine::start_sequence(Component& owner, Sequence s) {
  Sequence::Handle h = s.release();
  if (!h) return;
  GameObject& obj = owner.object();
  if (!obj.active_in_hierarchy() || obj.destroyed()) {
    h.destroy();  // a sequence cannot start on an inactive object
    return;
  }
  h.promise().engine = this;
  h.promise().owner = &obj;
  h.promise().id = ++seq_order_;
  live_sequences_.push_back({&obj, h});
  resume(h);
}

void Engine::schedule(Sequence::Handle h, double wake, bool unscaled) {
  sequences_.push_back(Pending{wake, ++seq_order_, h, unscaled});
}

namespace {
template <class V, class P>
void erase_if_vec(V& v, P pred) {
  v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}
}  // namespace

void Engine::resume(Sequence::Handle h) {
  running_.push_back(h);
  h.resume();
  running_.pop_back();
  bool killed = h.promise().owner == nullptr;
  if (h.done() || killed) {
    erase_if_vec(live_sequences_, [&](auto& p) { return p.second == h; });
    erase_if_vec(sequences_, [&](auto& p) { return p.h == h; });
    h.destroy();
  }
}

// Ends every sequence owned by obj. One that is running right now ends when it next suspends.
void Engine::kill_sequences_of(GameObject& obj) {
  std::vector<Sequence::Handle> doomed;
  for (auto& [o, h] : live_sequences_)
    if (o == &obj) doomed.push_back(h);
  if (doomed.empty()) return;
  for (auto h : doomed) {
    h.promise().owner = nullptr;
    if (std::find(running_.begin(), running_.end(), h) != running_.end()) continue;
    erase_if_vec(live_sequences_, [&](auto& p) { return p.second == h; });
    erase_if_vec(sequences_, [&](auto& p) { return p.h == h; });
    h.destroy();
  }
}

void Engine::run_due_sequences() {
  if (sequences_.empty()) return;
  constexpr double eps = 1e-6;
  const double gt = time_.time() + eps, ut = time_.unscaled_time() + eps;
  std::vector<Pending> due;
  for (auto& p : sequences_)
    if (p.wake <= (p.unscaled ? ut : gt)) due.push_back(p);
  if (due.empty()) return;
  erase_if_vec(sequences_, [&](auto& p) { return p.wake <= (p.unscaled ? ut : gt); });
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.wake != b.wake ? a.wake < b.wake : a.order < b.order;
  });
  for (auto& p : due) {
    bool alive = false;
    for (auto& [o, h] : live_sequences_)
      if (h == p.h) alive = true;
    if (alive) resume(p.h);
  }
}

}  // namespace eng
