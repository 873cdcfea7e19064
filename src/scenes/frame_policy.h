// How the game's screens want to be drawn (eng::FramePolicy): a running level at 60 frames a
// second (30 with the battery saver), everything else at 30; the splash lets the window do the
// GL driver's first-use work between its frames.
#pragma once

#include "platform/engine.h"
#include "platform/frontend.h"

eng::FramePolicy game_frame_policy(eng::Engine& engine);
