// Definitions of the game-wide class-level fields, at their process-start values.
#include "ads/GoogleAdMobController.h"
#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "state/modes.h"

bool mainmanu::forsound = false;
// With none (0) here, modes::by_night is false for every level, since it needs pickup.
std::int32_t mainmanu::formode = modes::none;
std::int32_t mainmanu::pk_levelno = 0;
std::int32_t mainmanu::pr_levelno = 0;
std::int32_t mainmanu::reward_coins_count = 0;
std::int32_t gameplay::ad_count = 0;
// Null until a controller is set, which is why boot.cpp and loading.cpp test it before use.
GoogleAdMobController* GoogleAdMobController::instance = nullptr;
bool GoogleAdMobController::need_request = false;
std::int32_t GoogleAdMobController::r_count = 0;
