// The operation table of the level controller and the helpers its parts share.
#include "driving/gameplay.h"

#include <array>

#include "ads/GoogleAdMobController.h"
#include "menu/mainmanu.h"

namespace {

// The array size is fixed, so a new button operation needs the count raised as well as its row
// added. The names are the lookup keys and must match what the scene's bindings ask for.
constexpr std::array<gameplay::NamedOperation, 20> kOperations{{
    {"startbus", &gameplay::startbus},
    {"seat", &gameplay::seat},
    {"horndown", &gameplay::horndown},
    {"hornup", &gameplay::hornup},
    {"leftind", &gameplay::leftind},
    {"rightind", &gameplay::rightind},
    {"headlights", &gameplay::headlights},
    {"mirror", &gameplay::mirror},
    {"switchcamera", &gameplay::switchcamera},
    {"controlchange", &gameplay::controlchange},
    {"breek", &gameplay::breek},
    {"re_born", &gameplay::re_born},
    {"annucement", &gameplay::annucement},
    {"dooranimation", &gameplay::dooranimation},
    {"pk_nxtlevel", &gameplay::pk_nxtlevel},
    {"pr_nxtlevel", &gameplay::pr_nxtlevel},
    {"restart", &gameplay::restart},
    {"gametomain", &gameplay::gametomain},
    {"pause", &gameplay::pause},
    {"resume", &gameplay::resume},
}};

}  // namespace

// The span views a constant table with static lifetime, so callers may keep it.
std::span<const gameplay::NamedOperation> gameplay::operations() {
  return kOperations;
}

// Matches the whole name, case included. An unknown name gives nullptr, which must be checked
// before calling through it.
gameplay::Operation gameplay::operation(std::string_view name) {
  for (const auto& op : kOperations)
    if (op.name == name) return op.run;
  return nullptr;
}

eng::RigidBody* gameplay::bus_body() const {
  return object().get<eng::RigidBody>();
}

// The door cycle passes false here to free the bus once boarding ends.
void gameplay::set_bus_kinematic(bool frozen) {
  if (auto* body = bus_body()) body->set_kinematic(frozen);
}

void gameplay::set_far_clip(float distance) {
  if (f) f->far_clip = distance;
  if (ff) ff->far_clip = distance;
}

void gameplay::release_pedals() {
  if (b1) b1->pressed = false;
  if (b2) b2->pressed = false;
}

void gameplay::switch_turbo_off() {
  if (trb) trb->turbo = false;
}

void gameplay::heavy_haptic() {
  if (sb) sb->heavy_impact();
}

// The flag works in reverse of its name: true mutes the whole game, false gives full volume.
void gameplay::apply_sound_setting() {
  engine().set_master_volume(mainmanu::forsound ? 0.0f : 1.0f);
}

// Does nothing while no ad controller exists, so a transition goes ahead without one.
void gameplay::request_interstitial() {
  if (auto* ads = GoogleAdMobController::instance) ads->RequestAndLoadInterstitialAd();
}

void gameplay::set_sprite(eng::Texture* sprite) {
  if (img) img->sprite = sprite;
}

// Common start of the transitions. Time scale goes back to 1 first because the sequences wait in
// game time, and a loader started from a paused level would otherwise never get past its wait.
// With freeze_bus false the body keeps whatever kinematic state it had.
void gameplay::start_transition(eng::Sequence loader, bool freeze_bus) {
  engine().time().time_scale = 1.0;
  if (freeze_bus) set_bus_kinematic(true);
  request_interstitial();
  show(loading_pnl);
  start_sequence(std::move(loader));
}

int gameplay::read_key(const char* key) {
  return engine().store().get_int(key);
}

void gameplay::write_key(const char* key, int value) {
  engine().store().set_int(key, value);
}

// Copies both position and rotation, so the object also faces the way the marker does; re_born
// uses it to put the player at its marker. If either object is null, nothing moves.
void gameplay::place_at(eng::GameObject* who, const eng::GameObject* where) {
  if (!who || !where) return;
  who->transform().set_position(where->transform().position());
  who->transform().set_rotation(where->transform().rotation());
}
