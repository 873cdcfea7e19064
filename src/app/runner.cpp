/*
 * Runs the game from opening the back end to closing it and turns failures on the way into the
 * exit status. Each pass works out the coming frame's time, checks the reasons to end, feeds
 * input, runs the engine, takes due screenshots and shows the frame. Flags kept beside the
 * scripted entries make each one fire once.
 */
#include "app/runner.h"

#include <cstdio>

#include "platform/ui_router.h"

namespace app {

namespace {
constexpr double kEps = 1e-6;  // frame times are sums of 1/60: compare with a little room
}

Runner::Runner(eng::Engine& engine, eng::Frontend& frontend, RunnerOptions options)
    : engine_(engine), fe_(frontend), o_(std::move(options)) {
  // The flags share their index with the entries in o_, so those lists must not change size
  // afterwards.
  pressed_.assign(o_.presses.size(), false);
  held_.assign(o_.holds.size(), false);
  released_.assign(o_.holds.size(), false);
  shot_.assign(o_.screenshots.size(), false);
}

void Runner::scripted_input(double now) {
  for (size_t i = 0; i < o_.presses.size(); ++i)
    if (!pressed_[i] && o_.presses[i].at <= now + kEps) {
      pressed_[i] = true;
      engine_.ui().press_op(o_.presses[i].op);
    }
  for (size_t i = 0; i < o_.holds.size(); ++i) {
    const ScriptedHold& h = o_.holds[i];
    if (!held_[i] && h.from <= now + kEps) {
      held_[i] = true;
      engine_.ui().hold_op(h.op, true);
    }
    // Not an else: a hold whose start and end both fall due in one frame goes down and up in that
    // frame, in this order.
    if (held_[i] && !released_[i] && h.until <= now + kEps) {
      released_[i] = true;
      engine_.ui().hold_op(h.op, false);
    }
  }
}

int Runner::run() {
  std::string err;
  if (!fe_.open(&err)) {
    std::fprintf(stderr, "busgame: %s\n", err.c_str());
    if (o_.ready) (void)o_.ready();  // never leave the work running behind us
    return 1;
  }
  if (o_.ready && !o_.ready()) {
    // The back end is already open here, so this early return has to close it.
    fe_.close();
    return 1;
  }
  int status = 0;
  if (!o_.screenshots.empty() && !fe_.can_capture(&err)) {
    std::fprintf(stderr, "busgame: cannot take screenshots: %s\n", err.c_str());
    status = 1;
    shot_.assign(shot_.size(), true);  // none will be taken; reported once, above
  }
  engine_.start();
  for (bool first = true;; first = false) {
    double dt = first ? 0.0 : fe_.next_delta();
    if (o_.fixed_step > 0 && dt > 0) dt = o_.fixed_step;
    // Applied after the fixed step: a step of 0.02 with slow 4 moves the clock by 0.005.
    if (o_.slow > 1) dt /= o_.slow;
    if (!fe_.poll_events()) break;
    const double now = engine_.time().unscaled_time() + dt;
    // Tested before any input is fed, so no press is spent on a frame that will not run.
    if (o_.seconds >= 0 && now > o_.seconds + 1e-9) break;
    if (engine_.app().quit_requested) break;

    scripted_input(now);
    if (o_.before_frame) o_.before_frame(now);
    if (o_.remote && !o_.remote->before_frame(now)) break;
    engine_.run_frame(dt);

    for (size_t i = 0; i < o_.screenshots.size(); ++i)
      if (!shot_[i] && o_.screenshots[i].at <= now + kEps) {
        shot_[i] = true;
        if (!fe_.capture(o_.screenshots[i].file, &err)) {
          std::fprintf(stderr, "busgame: could not write screenshot %s: %s\n",
                       o_.screenshots[i].file.c_str(), err.c_str());
          status = 1;
        }
      }
    fe_.present();
    if (o_.finished && o_.finished(now)) break;
  }
  for (size_t i = 0; i < o_.screenshots.size(); ++i)
    if (!shot_[i]) {
      std::fprintf(stderr, "busgame: screenshot %s at %.3f s was not taken: the run ended first\n",
                   o_.screenshots[i].file.c_str(), o_.screenshots[i].at);
      status = 1;
    }
  fe_.close();
  return status;
}

}  // namespace app
