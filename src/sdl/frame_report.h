// Frame figures for the benchmarks (BUSGAME_FRAME_STATS=1): per scene, how many frames were
// drawn and how long the slowest loop iterations took; at the end, the worst frame of the run.
// An iteration's time is the loop's own work (events, engine frame, drawing, swap), not the
// pacing sleep after it, so a static screen that skips drawing is not counted as one long frame.
#pragma once

#include <string>
#include <vector>

#include "render/frame_budget.h"
#include "render/gpu_memory.h"

namespace sdlfe {

class FrameReport {
 public:
  // verbose: also one line for every frame over 33 ms.
  explicit FrameReport(bool verbose = false) : verbose_(verbose) {}
  // now: unscaled seconds at the end of the iteration; work_ms: its duration; cpu_ms: the main
  // thread's CPU time in it (a figure a busy machine does not inflate).
  void frame(double now, double work_ms, double cpu_ms, bool drew, const std::string& scene);
  // What the renderer's GL objects hold after a drawn frame: each scene's most is printed with it.
  void memory(const render::GpuMemory& m);
  // What a drawn frame asked of the GPU: each scene's worst of each figure is printed with it.
  void budget(const render::FrameBudget& b);
  // The main thread's CPU time so far, in milliseconds.
  static double thread_cpu_ms();
  // Prints the last scene's line and the run's worst frame.
  void finish(double now);

 private:
  void flush(double now);
  bool verbose_;
  std::string scene_;
  double from_ = 0;
  long drawn_ = 0;
  std::vector<double> times_;
  double worst_cpu_ = 0;          // this scene's
  render::GpuMemory most_{};      // this scene's, by total
  render::FrameBudget budget_{};  // this scene's worst
  double worst_ = 0, worst_at_ = 0, worst_cpu_run_ = 0, worst_cpu_at_ = 0;
  std::string worst_scene_;
};

}  // namespace sdlfe
