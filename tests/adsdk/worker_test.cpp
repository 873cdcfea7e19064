// The ads network's worker: timed tasks on the unscaled clock, released frame by frame.
#include "adsdk/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Tests a queue that runs timed tasks on its own thread, with advance moving the clock and
// releasing the tasks that are due. A worker built with true makes advance wait for that work, so
// results can be checked right after the call; one built with false lets it return at once. Tasks
// that finish in a set order note it in a locked list, since they run away from the test's thread.
struct Trace {
  std::mutex mu;
  std::vector<std::string> items;
  void add(std::string s) {
    std::lock_guard lock(mu);
    items.push_back(std::move(s));
  }
  std::vector<std::string> get() {
    std::lock_guard lock(mu);
    return items;
  }
};

TEST(AdsWorker, RunsTasksByDueTimeOnlyOnceTheClockReachesThem) {
  adsdk::Worker w(true);
  Trace t;
  w.post(0.5, [&](double) { t.add("b@0.5"); });
  w.post(0.2, [&](double) { t.add("a@0.2"); });
  w.post(0.5, [&](double) { t.add("c@0.5"); });  // same time: posting order
  w.advance(0.1);
  EXPECT_TRUE(t.get().empty());
  // A task is due once the clock equals its time, so advancing to exactly 0.2 runs the first one.
  w.advance(0.2);
  EXPECT_EQ(t.get(), (std::vector<std::string>{"a@0.2"}));
  w.advance(1.0);
  EXPECT_EQ(t.get(), (std::vector<std::string>{"a@0.2", "b@0.5", "c@0.5"}));
}

TEST(AdsWorker, WorkPostedDuringAFrameWaitsForTheNextFrame) {
  adsdk::Worker w(true);
  Trace t;
  w.advance(1.0);
  w.post(0.0, [&](double) { t.add("late"); });  // already due, yet not before the next frame
  // Gives the worker real time to run the task too early; without the pause the check could pass
  // merely because the thread had not woken up.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(t.get().empty());
  w.advance(1.0 + 1.0 / 60);
  EXPECT_EQ(t.get(), (std::vector<std::string>{"late"}));
}

TEST(AdsWorker, FollowUpsCountFromTheirParentsDueTimeAndRunInTheSameFrame) {
  adsdk::Worker w(true);
  std::vector<double> seen;
  std::mutex mu;
  // The parent runs when the clock is at 0.4 but is handed its due time, 0.3. Follow-ups are
  // posted from that value, so the later one is due at 0.5; counted from the clock it would be 0.6
  // and miss the second advance.
  w.post(0.3, [&](double due) {
    {
      std::lock_guard lock(mu);
      seen.push_back(due);
    }
    w.post(due + 0.0, [&](double d2) {
      std::lock_guard lock(mu);
      seen.push_back(d2);
    });
    w.post(due + 0.2, [&](double d3) {
      std::lock_guard lock(mu);
      seen.push_back(d3);
    });
  });
  w.advance(0.4);  // runs the parent and its immediate follow-up; 0.5 is not due yet
  {
    std::lock_guard lock(mu);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(seen[0], 0.3);
    EXPECT_DOUBLE_EQ(seen[1], 0.3);
  }
  w.advance(0.5);
  std::lock_guard lock(mu);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_DOUBLE_EQ(seen[2], 0.5);
}

TEST(AdsWorker, TasksRunOnTheWorkersOwnThread) {
  adsdk::Worker w(true);
  std::thread::id ran_on;
  bool flagged = false;
  w.post(0, [&](double) {
    // These plain variables rely on advance returning only after the task has finished.
    ran_on = std::this_thread::get_id();
    flagged = w.on_worker_thread();
  });
  w.advance(0);
  EXPECT_NE(ran_on, std::this_thread::get_id());
  EXPECT_TRUE(flagged);
  EXPECT_FALSE(w.on_worker_thread());
}

TEST(AdsWorker, AThrowingTaskDoesNotStopTheWorker) {
  adsdk::Worker w(true);
  std::atomic<int> after{0};
  // Both tasks are due at once and run in posting order, so the throw comes before the task that
  // counts.
  w.post(0, [](double) { throw std::runtime_error("handler fault"); });
  w.post(0, [&](double) { ++after; });
  w.advance(0);
  EXPECT_EQ(after.load(), 1);
}

TEST(AdsWorker, StopDropsPendingTasksAndIgnoresLaterOnes) {
  std::atomic<int> runs{0};
  {
    adsdk::Worker w(true);
    // Would be due by the advance to 10.0 below, so a count of zero shows that stop discarded it.
    // The worker is destroyed before the count is read, so no task can still change it.
    w.post(5.0, [&](double) { ++runs; });
    w.stop();
    w.post(0, [&](double) { ++runs; });
    w.advance(10.0);  // returns at once after stop
    w.stop();         // twice is fine
  }
  EXPECT_EQ(runs.load(), 0);
}

TEST(AdsWorker, WithoutBarrierTheFrameDoesNotWait) {
  adsdk::Worker w(false);
  std::atomic<bool> release{false}, done{false};
  w.post(0, [&](double) {
    while (!release) std::this_thread::yield();
    done = true;
  });
  w.advance(0);  // would deadlock with a barrier
  release = true;
  // Without the barrier nothing says when the task ends, so the test polls for at least 10 seconds
  // before giving up.
  for (int i = 0; i < 10000 && !done; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(done.load());
}

}  // namespace
