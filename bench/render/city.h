// A city of 2,000 boxes with one light and fog, drawn in the game's window front end with the
// swap interval off while the camera orbits: the renderer's raw frame rate.
#pragma once

namespace bench {

struct CityFigures {
  double fps = -1;
  double cpu_ms_per_frame = 0;  // all threads of the process (llvmpipe's included)
};

// picture: a PNG of the city at 1 s, or nullptr.
CityFigures fps_of_city(double seconds, const char* picture);

}  // namespace bench
