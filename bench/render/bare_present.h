// The bare program the game is compared with: an SDL2 window with a GLES 3 context that clears
// and presents at 60 Hz, nothing else; with `draw_cube`, also one lit, textured, fogged cube a
// frame, the least 3D there is (its one shader program is the driver's fixed cost of any 3D).
#pragma once

namespace bench {

// Returns the process exit code.
int bare_present(int width, int height, double seconds, bool draw_cube = false);
// The floor of any idle screen: the same window and context presenting one frame, then only
// waiting for events.
int bare_wait(int width, int height, double seconds);

}  // namespace bench
