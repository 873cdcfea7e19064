/*
 * Assigns the same values as the definitions in statics.cpp, so the two lists must change
 * together; the controller pointer is cleared without deleting its object.
 */
#include "state/game_state.h"

#include "ads/GoogleAdMobController.h"
#include "driving/gameplay.h"
#include "menu/mainmanu.h"
#include "state/modes.h"

void reset_game_wide_state() {
  mainmanu::forsound = false;
  mainmanu::formode = modes::none;
  mainmanu::pk_levelno = 0;
  mainmanu::pr_levelno = 0;
  mainmanu::reward_coins_count = 0;
  gameplay::ad_count = 0;
  GoogleAdMobController::instance = nullptr;
  GoogleAdMobController::need_request = false;
  GoogleAdMobController::r_count = 0;
}
