/*
 * Gathers timings per loop iteration and prints a summary to stderr whenever the scene name
 * changes, and once more at the end. frame() notices the change and flushes, which clears the
 * scene's figures, so memory() and budget() belong after frame() in the same iteration or they
 * count towards the previous scene. The worst frame and worst CPU time of the run survive each
 * flush for finish() to print.
 */
#include "sdl/frame_report.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace sdlfe {

// Counts only the calling thread, from an arbitrary start, so callers subtract two readings taken
// on the same thread.
double FrameReport::thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void FrameReport::frame(double now, double work_ms, double cpu_ms, bool drew,
                        const std::string& scene) {
  // On the first call scene_ is empty and no times exist, so the flush prints nothing.
  if (scene != scene_) {
    flush(now);
    scene_ = scene;
    from_ = now;
  }
  if (verbose_ && (work_ms > 33.0 || cpu_ms > 33.0))
    std::fprintf(stderr, "[%.3f] frame-stats: long frame %.1f ms (main-thread CPU %.1f ms) in %s\n",
                 now, work_ms, cpu_ms, scene.c_str());
  // Iterations that drew nothing are recorded too: the percentile and the slow count cover all
  // iterations, while the frame rate uses drawn ones only.
  times_.push_back(work_ms);
  worst_cpu_ = std::max(worst_cpu_, cpu_ms);
  if (cpu_ms > worst_cpu_run_) {
    worst_cpu_run_ = cpu_ms;
    worst_cpu_at_ = now;
  }
  if (drew) ++drawn_;
  if (work_ms > worst_) {
    worst_ = work_ms;
    worst_at_ = now;
    worst_scene_ = scene;
  }
}

void FrameReport::memory(const render::GpuMemory& m) {
  // The whole record is replaced, so the printed parts come from the same moment and add up to the
  // printed total.
  if (m.total() > most_.total()) most_ = m;
}

void FrameReport::budget(const render::FrameBudget& b) {
  budget_.worst_of(b);
}

void FrameReport::flush(double now) {
  if (!times_.empty()) {
    std::vector<double> t = times_;
    std::sort(t.begin(), t.end());
    // With 200 times the index is 198, the second longest; with 100 or fewer it is the last, so
    // p99 equals the worst.
    const double p99 = t[std::min(t.size() - 1, t.size() * 99 / 100)];
    const long slow = std::count_if(t.begin(), t.end(), [](double ms) { return ms > 33.0; });
    const double span = now - from_;
    std::fprintf(stderr,
                 "[%.3f] frame-stats: scene %s: %ld frames drawn in %.3f s (%.1f fps), "
                 "worst %.1f ms, p99 %.1f ms, %ld over 33 ms, worst main-thread CPU %.1f ms\n",
                 now, scene_.c_str(), drawn_, span, span > 0 ? drawn_ / span : 0.0, t.back(), p99,
                 slow, worst_cpu_);
    constexpr double kMb = 1024.0 * 1024.0;
    std::fprintf(stderr,
                 "[%.3f] frame-stats: GL objects of scene %s: at most %.1f MB (textures %.1f, "
                 "texts %.1f, targets %.1f, buffers %.1f)\n",
                 now, scene_.c_str(), static_cast<double>(most_.total()) / kMb,
                 static_cast<double>(most_.textures) / kMb, static_cast<double>(most_.text) / kMb,
                 static_cast<double>(most_.targets) / kMb,
                 static_cast<double>(most_.buffers) / kMb);
    std::fprintf(stderr,
                 "[%.3f] frame-stats: budget of scene %s: draws=%d triangles=%ld overdraw=%.2f "
                 "max=%d programs=%d textures=%d 3d_draws=%d\n",
                 now, scene_.c_str(), budget_.draws, budget_.triangles, budget_.overdraw,
                 budget_.overdraw_max, budget_.programs, budget_.textures, budget_.scene_draws);
  }
  // The reset runs even when nothing was printed; scene_ and from_ are left for frame() to set.
  most_ = {};
  budget_ = {};
  times_.clear();
  drawn_ = 0;
  worst_cpu_ = 0;
}

void FrameReport::finish(double now) {
  flush(now);
  std::fprintf(stderr,
               "[%.3f] frame-stats: worst frame %.1f ms at %.3f s in %s; worst main-thread CPU "
               "%.1f ms at %.3f s\n",
               now, worst_, worst_at_, worst_scene_.c_str(), worst_cpu_run_, worst_cpu_at_);
}

}  // namespace sdlfe
