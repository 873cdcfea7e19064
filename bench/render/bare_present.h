// The bare program the game is compared with: an SDL2 window with a GLES 3 context that clears
// and presents at 60 Hz, nothing else.
#pragma once

namespace bench {

// Returns the process exit code.
int bare_present(int width, int height, double seconds);

}  // namespace bench
