#include "driving/bus_lights.h"

namespace driving {

using eng::Vec3;

namespace {

constexpr float kBrakeInput = 0.05f;  // a resting foot is not a brake

eng::Light& add_light(eng::Engine& e, eng::GameObject* parent, const char* name, Vec3 pos,
                      eng::Quat rot, eng::LightKind kind) {
  eng::GameObject& o = e.create(name, parent);
  o.transform().local_position = pos;
  o.transform().local_rotation = rot;
  auto& l = o.add<eng::Light>();
  l.kind = kind;
  return l;
}

eng::Material& tail_material(eng::Engine& e, const char* name, eng::Vec4 color, float glow) {
  eng::Material& m = e.assets().material(name);
  m.color = color;
  m.emission = Vec3(color) * glow;
  ++m.version;
  return m;
}

}  // namespace

void BusLights::Awake() {
  auto& e = engine();
  tail_materials_[0] = &tail_material(e, "bus_tail_dark", {0.55f, 0.05f, 0.04f, 1}, 0.15f);
  tail_materials_[1] = &tail_material(e, "bus_tail_running", {0.8f, 0.07f, 0.05f, 1}, 0.55f);
  tail_materials_[2] = &tail_material(e, "bus_tail_brake", {1.0f, 0.12f, 0.08f, 1}, 1.0f);

  if (head_light) {
    // Dipped beams: a little down from level, so the pool lies on the road ahead. The two lamps'
    // pools are one on the road, so they are one light, in the middle: a slot of the renderer's
    // few is left for a street lamp.
    const eng::Quat dip = glm::angleAxis(glm::radians(-9.0f), Vec3(1, 0, 0));
    eng::Light& l = add_light(e, head_light, "beam_light", Vec3(0.0f), dip, eng::LightKind::Spot);
    l.color = {1.0f, 0.95f, 0.82f};
    // Strong and narrow: a cone on the road ahead (which the light only grazes), kept off the
    // walls to the sides; as wide as the two lamps' cones side by side.
    l.intensity = 8.0f;
    l.range = 55.0f;
    l.spot_angle = 62.0f;
  }
  eng::Light& glow =
      add_light(e, &object(), "brake_glow", rear, eng::Quat(1, 0, 0, 0), eng::LightKind::Point);
  glow.color = {1.0f, 0.1f, 0.06f};
  glow.intensity = 1.0f;
  glow.range = 6.0f;
  glow.night_only = true;  // by day the lamps alone show it
  brake_glow_ = &glow;
  glow.object().set_active(false);
  for (eng::GameObject* lamp : indicator_lamps) {
    if (!lamp) continue;
    eng::Light& l = add_light(e, lamp, "indicator_light", Vec3(0.0f), eng::Quat(1, 0, 0, 0),
                              eng::LightKind::Point);
    l.color = {1.0f, 0.6f, 0.1f};
    l.intensity = 1.0f;
    l.range = 3.5f;
    l.night_only = true;
  }
}

void BusLights::LateUpdate() {
  braking_ = vehicle && vehicle->brake > kBrakeInput;
  const bool running = head_light && head_light->active_in_hierarchy();
  tail_ = braking_ ? Tail::Brake : running ? Tail::Running : Tail::Dark;
  eng::Material* m = tail_materials_[static_cast<int>(tail_)];
  for (eng::GameObject* lamp : tail_lamps)
    if (auto* r = lamp ? lamp->get<eng::MeshRenderer>() : nullptr) r->material = m;
  if (brake_glow_ && brake_glow_->object().active_self() != braking_)
    brake_glow_->object().set_active(braking_);
}

}  // namespace driving
