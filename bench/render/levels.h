// Every level of the game under the autopilot in a window, a few at a time, each pinned to three
// cores of its own: the worst frame's budget figures of each (draws, triangles, overdraw, ...; see
// render/frame_budget.h) and its peak memory. Then the frames of chosen levels at a phone's size.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct LevelBudget {
  std::string name;     // "pickup:3"
  std::string figures;  // "draws=118 triangles=96400 overdraw=1.70 max=6 ...", or ""
  double draws = -1, triangles = -1, overdraw = -1, overdraw_max = -1;
  double peak_mb = 0;
  bool won = false;
};

// `seconds` > 0 bounds each run; 0 plays each level to its end. Frames are game frames
// (--fixed-step) drawn as fast as the cores allow, every 15th counting its overdraw.
std::vector<LevelBudget> level_budgets(const std::string& busgame, const std::string& data,
                                       int width, int height, double seconds);

// The cores a child runs on: "a-b", three of them (fewer on a smaller machine), the `slot`th
// such set.
std::string core_set(int slot);

}  // namespace bench
