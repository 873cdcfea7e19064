// The ads network's own thread: a queue of timed tasks on the unscaled clock.
//
// The clock the worker has reached (the horizon) only moves when advance() is called, once per
// engine frame. A task posted from any other thread becomes eligible at the next advance(), so
// work asked for during a frame never races the rest of that frame; a task posted by a task
// is eligible at once when due. With a barrier, advance() returns only after the worker has run
// every eligible task (headless determinism); without one it returns at once (the window).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace adsdk {

class Worker {
 public:
  // A task receives the unscaled time it was due at, the time its own follow-ups count from.
  using Task = std::function<void(double due)>;

  explicit Worker(bool barrier);
  ~Worker();  // stop()
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void post(double due, Task task);
  void advance(double now);
  // Ends the thread after the task now running; pending tasks are dropped. Idempotent.
  void stop();

  double horizon() const;
  bool on_worker_thread() const { return std::this_thread::get_id() == thread_id_; }

 private:
  struct Item {
    double due;
    std::uint64_t epoch;
    std::uint64_t order;
    Task task;
  };
  void run();
  bool take_eligible(Item& out);
  bool has_eligible() const;  // under mu_

  mutable std::mutex mu_;
  std::condition_variable wake_worker_;
  std::condition_variable wake_main_;
  std::vector<Item> items_;
  std::uint64_t epoch_ = 0;
  std::uint64_t idle_epoch_ = 0;  // the last epoch at which the worker ran out of eligible work
  std::uint64_t order_ = 0;
  double horizon_ = -1e300;
  const bool barrier_;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id thread_id_;
};

}  // namespace adsdk
