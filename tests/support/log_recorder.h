// Every log line of an engine, for tests to search (the engine itself keeps only recent ones).
// The lines live in shared storage, so the recorder and the engine may go in either order.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bt {

class LogRecorder {
 public:
  explicit LogRecorder(eng::Engine& e) : state_(std::make_shared<State>()) {
    e.add_log_sink([s = state_](const eng::LogLine& line) {
      std::lock_guard lock(s->mu);
      s->lines.push_back(line);
    });
  }
  std::vector<eng::LogLine> lines() const {
    std::lock_guard lock(state_->mu);
    return state_->lines;
  }
  int count(const std::string& text) const {
    std::lock_guard lock(state_->mu);
    int n = 0;
    for (const auto& l : state_->lines) n += l.text == text;
    return n;
  }
  bool contains(const std::string& text) const { return count(text) > 0; }
  void clear() {
    std::lock_guard lock(state_->mu);
    state_->lines.clear();
  }

 private:
  struct State {
    std::mutex mu;
    std::vector<eng::LogLine> lines;
  };
  std::shared_ptr<State> state_;
};

}  // namespace bt
