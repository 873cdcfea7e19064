// A city of 2,000 boxes with one light and fog, drawn in the game's window front end with the
// swap interval off while the camera orbits: the renderer's raw frame rate.
#pragma once

namespace bench {

struct CityFigures {
  double fps = -1;
  double cpu_ms_per_frame = 0;  // all threads of the process (llvmpipe's included)
};

// Frames and CPU time (all threads) counted from the first frame at or after `from`.
class FrameWindow {
 public:
  void frame(double now, double from);
  CityFigures figures() const;  // fps -1 with fewer than two frames counted

 private:
  long frames_ = 0;
  double first_ = -1, last_ = 0, cpu_from_ = 0, cpu_to_ = 0;
};

// picture: a PNG of the city at 1 s, or nullptr.
CityFigures fps_of_city(double seconds, const char* picture);

}  // namespace bench
