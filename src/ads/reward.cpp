/*
 * Adds the grant to the stored coins and shows the balance, clearing the owed mark with each
 * payment.
 */
#include "ads/reward.h"

#include <limits>
#include <string>

#include "state/coins.h"
#include "state/keys.h"

void reward::OnEnable() {
  // Paid and the win's mark cleared in one commit.
  coins::add(engine().store(), grant, {{keys::reward_owed, 0}});
}

// Once paid, the mark is 0 and another call adds nothing.
void reward::pay_owed(eng::Store& store) {
  if (store.get_int(keys::reward_owed) > 0) coins::add(store, grant, {{keys::reward_owed, 0}});
}

void reward::Update() {
  if (!txt) return;
  txt->text = std::to_string(engine().store().get_int(keys::coins));
  txt->set_enabled(true);
}
