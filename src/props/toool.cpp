/*
 * Holds the bus by making its body kinematic when it enters a toll zone, then frees it along one
 * of two routes. Paying in coin() takes the price and starts load_toolup, which releases the bus
 * after a delay. The ad route starts in rewrd(), and FixedUpdate polls the shared static r_count
 * until it reads 2. Both routes end in open_gate, which picks the gate by the current level.
 */
#include "props/toool.h"

#include "ads/GoogleAdMobController.h"
#include "menu/mainmanu.h"
#include "state/coins.h"
#include "state/keys.h"

namespace {

void show(eng::GameObject* o, bool on) {
  if (o) o->set_active(on);
}

}  // namespace

toool::GateField toool::gate_field(std::int32_t pk_levelno) {
  // Level 1 yields tool_ani4 and level 4 yields tool_ani2; the null first entry covers level 0.
  static constexpr std::array<GateField, 10> table = {
      nullptr,           &toool::tool_ani4, &toool::tool_ani1, &toool::tool_ani3, &toool::tool_ani2,
      &toool::tool_ani5, &toool::tool_ani6, &toool::tool_ani7, &toool::tool_ani8, &toool::tool_ani9,
  };
  if (pk_levelno < 0 || pk_levelno >= static_cast<std::int32_t>(table.size())) return nullptr;
  return table[static_cast<std::size_t>(pk_levelno)];
}

eng::Animator* toool::gate_for(std::int32_t pk_levelno) const {
  GateField f = gate_field(pk_levelno);
  return f ? this->*f : nullptr;
}

void toool::Start() {
  // A reward earned before this level must not open its gate.
  GoogleAdMobController::r_count = 1;
}

void toool::OnTriggerEnter(eng::GameObject& other) {
  if (other.tag != "toolcube") return;
  other.set_active(false);
  set_bus_kinematic(true);
  show(tool_panel, true);
}

void toool::coin() {
  eng::Store& store = engine().store();
  const int balance = store.get_int(keys::coins);
  // A balance of exactly 100 pays; 99 swaps the messages and leaves the panel open.
  if (balance < toll_price) {
    show(ad_txt, false);
    show(cash_txt, true);
    return;
  }
  coins::add(store, -static_cast<std::int64_t>(toll_price));
  show(tool_panel, false);
  start_sequence(load_toolup());
}

eng::Sequence toool::load_toolup() {
  co_await eng::seconds(2);
  set_bus_kinematic(false);
  if (door_sound) door_sound->play();
  open_gate();
}

void toool::rewrd() {
  if (engine().app().network_reachable()) {
    if (GoogleAdMobController::instance) GoogleAdMobController::instance->ShowRewardedAd();
    return;
  }
  show(ad_txt, true);
  show(cash_txt, false);
}

void toool::FixedUpdate() {
  if (GoogleAdMobController::r_count != 2) return;
  set_bus_kinematic(false);
  show(tool_panel, false);
  if (door_sound) door_sound->play();
  open_gate();
  // Back to 1, or the next physics step would open the gate again.
  GoogleAdMobController::r_count = 1;
}

void toool::set_bus_kinematic(bool on) {
  if (auto* body = object().get<eng::RigidBody>()) body->set_kinematic(on);
}

void toool::open_gate() {
  if (eng::Animator* gate = gate_for(mainmanu::pk_levelno)) gate->set_enabled(true);
}
