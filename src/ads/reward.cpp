/*
 * Pays coins into the store on enable and mirrors the stored balance into an optional text.
 */
#include "ads/reward.h"

#include <limits>
#include <string>

#include "state/coins.h"
#include "state/keys.h"

void reward::OnEnable() {
  coins::add(engine().store(), grant);
}

void reward::Update() {
  if (!txt) return;
  txt->text = std::to_string(engine().store().get_int(keys::coins));
  txt->set_enabled(true);
}
