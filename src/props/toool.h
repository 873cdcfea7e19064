// The toll booth on the bus: holds the bus at a "toolcube" zone until the toll is paid or a
// rewarded ad has been watched, then opens the level's gate.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine.h"

class toool : public eng::Component {
 public:
  // Scene references, in this order; the code never assigns them.
  eng::Animator* tool_ani1 = nullptr;
  eng::Animator* tool_ani2 = nullptr;
  eng::Animator* tool_ani3 = nullptr;
  eng::Animator* tool_ani4 = nullptr;
  eng::Animator* tool_ani5 = nullptr;
  eng::Animator* tool_ani6 = nullptr;
  eng::Animator* tool_ani7 = nullptr;
  eng::Animator* tool_ani8 = nullptr;
  eng::Animator* tool_ani9 = nullptr;
  eng::GameObject* cash_txt = nullptr;
  eng::GameObject* ad_txt = nullptr;
  eng::AudioSource* door_sound = nullptr;
  eng::GameObject* tool_panel = nullptr;

  static constexpr std::int32_t toll_price = 100;

  // Which gate field a pick-up level opens (levels 1 to 4 are wired out of order); index 0 and
  // anything past 9 open nothing.
  using GateField = eng::Animator* toool::*;
  static GateField gate_field(std::int32_t pk_levelno);
  eng::Animator* gate_for(std::int32_t pk_levelno) const;

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(eng::GameObject& other) override;

  // Toll panel buttons.
  void coin();
  void rewrd();

  eng::Sequence load_toolup();

 private:
  void set_bus_kinematic(bool on);
  void open_gate();
};
