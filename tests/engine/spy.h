// A component that records every lifecycle call into a shared list.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

// The log is held by reference, so it must outlive the component, including the OnDestroy call
// that still writes to it. Several spies can share one log, told apart by their name prefix.
struct Spy : eng::Component {
  Spy(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void Awake() override { log_.push_back(name_ + ".Awake"); }
  void OnEnable() override { log_.push_back(name_ + ".OnEnable"); }
  void Start() override { log_.push_back(name_ + ".Start"); }
  void Update() override {
    if (record_updates) log_.push_back(name_ + ".Update");
  }
  void OnDisable() override { log_.push_back(name_ + ".OnDisable"); }
  void OnDestroy() override { log_.push_back(name_ + ".OnDestroy"); }
  bool record_updates = false;
  std::vector<std::string>& log_;
  std::string name_;
};

inline int index_of(const std::vector<std::string>& v, const std::string& s) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] == s) return static_cast<int>(i);
  // An absent entry sorts before every real index, so an order check should also rule out -1.
  return -1;
}
