/*
 * Runs timed tasks on one thread, against a clock that moves only when advance() is called. A task
 * becomes eligible once its epoch and its due time have both been reached, and post() picks the
 * epoch by the calling thread. With the barrier on, advance() returns once no eligible task is
 * left or the worker is stopping.
 */
#include "adsdk/worker.h"

#include <cstdio>
#include <exception>

namespace adsdk {

namespace {
// Loads are due at sums of frame steps; forgive the rounding of those sums.
constexpr double kEpsilon = 1e-9;
}  // namespace

Worker::Worker(bool barrier) : barrier_(barrier) {
  // Held while the thread starts, so run() blocks until thread_id_ is written.
  std::lock_guard lock(mu_);
  thread_ = std::thread([this] { run(); });
  thread_id_ = thread_.get_id();
}

Worker::~Worker() {
  stop();
}

void Worker::stop() {
  {
    std::lock_guard lock(mu_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
  }
  wake_worker_.notify_all();
  wake_main_.notify_all();
  if (thread_.joinable() && !on_worker_thread()) thread_.join();
  // Swapped out so that the tasks, and whatever they hold, are destroyed without mu_.
  std::vector<Item> dropped;
  {
    std::lock_guard lock(mu_);
    dropped.swap(items_);
  }
}

void Worker::post(double due, Task task) {
  {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    // Work posted from outside waits for the next advance(); a task's follow-up may run in the
    // current one, so a headless interstitial opens and closes within a single frame.
    std::uint64_t epoch = on_worker_thread() ? epoch_ : epoch_ + 1;
    items_.push_back(Item{due, epoch, ++order_, std::move(task)});
  }
  wake_worker_.notify_one();
}

void Worker::advance(double now) {
  std::unique_lock lock(mu_);
  if (stopping_) return;
  const bool was_idle = idle_epoch_ == epoch_;
  ++epoch_;
  if (now > horizon_) horizon_ = now;
  if (was_idle && !has_eligible()) {
    // Nothing is due: the idle worker would only wake to say so. Most frames end here, which
    // keeps a headless run free of a thread hand-off every frame.
    idle_epoch_ = epoch_;
    return;
  }
  wake_worker_.notify_one();
  if (barrier_) wake_main_.wait(lock, [this] { return stopping_ || idle_epoch_ == epoch_; });
}

double Worker::horizon() const {
  std::lock_guard lock(mu_);
  return horizon_;
}

bool Worker::has_eligible() const {
  for (const Item& it : items_)
    if (it.epoch <= epoch_ && it.due <= horizon_ + kEpsilon) return true;
  return false;
}

bool Worker::take_eligible(Item& out) {
  std::size_t best = items_.size();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (it.epoch > epoch_ || it.due > horizon_ + kEpsilon) continue;
    if (best == items_.size() || it.due < items_[best].due ||
        (it.due == items_[best].due && it.order < items_[best].order))
      best = i;
  }
  if (best == items_.size()) return false;
  out = std::move(items_[best]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(best));
  return true;
}

void Worker::run() {
  std::unique_lock lock(mu_);
  while (!stopping_) {
    Item item;
    if (!take_eligible(item)) {
      idle_epoch_ = epoch_;
      wake_main_.notify_all();
      // Needs no predicate: the loop looks again after any wake-up.
      wake_worker_.wait(lock);
      continue;
    }
    lock.unlock();
    try {
      // Passes the due time, not the horizon: a task due at 10.0 and run in the frame at 10.01
      // still sees 10.0, so timers it sets do not drift.
      item.task(item.due);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "adsdk: a report handler threw: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "adsdk: a report handler threw\n");
    }
    item.task = nullptr;  // drop what it holds outside the lock
    lock.lock();
  }
  idle_epoch_ = epoch_;
  wake_main_.notify_all();
}

}  // namespace adsdk
