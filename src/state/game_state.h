// The game-wide state lives in class-level fields of mainmanu, gameplay and
// GoogleAdMobController. This resets every one of them to its process-start value, as a new
// process would (tests call it between cases).
#pragma once

void reset_game_wide_state();
