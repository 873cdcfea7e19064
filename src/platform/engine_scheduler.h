// The scheduler of timed sequences: starts each on its owner, keeps the waits, resumes the due
// ones in wake order (then in order of asking) and ends those whose owner is disabled or goes.
// Held by the engine; included through platform/engine.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine_objects.h"

namespace eng {

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler() { clear(); }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs `s` on `owner` up to its first wait (the owner must be active).
  void start(Engine& engine, GameObject& owner, Sequence s);
  // A suspended sequence asks to resume at `wake` on the game or the unscaled clock.
  void schedule(Sequence::Handle h, double wake, bool unscaled);
  // Resumes every sequence whose wait has elapsed at these clock readings.
  void run_due(double game_now, double unscaled_now);
  // Ends every sequence owned by obj. One that is running right now ends when it next suspends.
  void end_owned_by(const GameObject& obj);
  // Ends every sequence at once (the engine going away).
  void clear();
  std::size_t live() const { return live_.size(); }

 private:
  struct Pending {
    double wake;
    std::uint64_t order;
    Sequence::Handle h;
    bool unscaled;
  };
  void resume(Sequence::Handle h);
  void forget(Sequence::Handle h);

  std::vector<Pending> waiting_;
  std::uint64_t order_ = 0;
  std::vector<Sequence::Handle> running_;  // executing now (nested starts)
  std::vector<std::pair<const GameObject*, Sequence::Handle>> live_;
};

}  // namespace eng
