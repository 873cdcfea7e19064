#include "sdl/frame_report.h"

#include <algorithm>
#include <cstdio>

namespace sdlfe {

void FrameReport::frame(double now, double work_ms, bool drew, const std::string& scene) {
  if (scene != scene_) {
    flush(now);
    scene_ = scene;
    from_ = now;
  }
  times_.push_back(work_ms);
  if (drew) ++drawn_;
  if (work_ms > worst_) {
    worst_ = work_ms;
    worst_at_ = now;
    worst_scene_ = scene;
  }
}

void FrameReport::flush(double now) {
  if (!times_.empty()) {
    std::vector<double> t = times_;
    std::sort(t.begin(), t.end());
    const double p99 = t[std::min(t.size() - 1, t.size() * 99 / 100)];
    const long slow = std::count_if(t.begin(), t.end(), [](double ms) { return ms > 33.0; });
    const double span = now - from_;
    std::fprintf(stderr,
                 "[%.3f] frame-stats: scene %s: %ld frames drawn in %.3f s (%.1f fps), "
                 "worst %.1f ms, p99 %.1f ms, %ld over 33 ms\n",
                 now, scene_.c_str(), drawn_, span, span > 0 ? drawn_ / span : 0.0, t.back(), p99,
                 slow);
  }
  times_.clear();
  drawn_ = 0;
}

void FrameReport::finish(double now) {
  flush(now);
  std::fprintf(stderr, "[%.3f] frame-stats: worst frame %.1f ms at %.3f s in %s\n", now, worst_,
               worst_at_, worst_scene_.c_str());
}

}  // namespace sdlfe
