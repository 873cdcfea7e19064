// Our physics step against a bare Bullet world with the same bodies, in one run.
//
// The worlds run in strictly alternating blocks of steps in one process, so that machine noise
// falls on both alike and each block starts with the caches as the other world left them. The
// figure that counts is the ratio of neighbouring blocks, taken over many of them: its median and
// quartiles, and its median over the pairs where ours ran first and those where the bare world
// did (the two agree when the order does not matter), and the ratio of each world's fastest tenth
// of blocks, the ones the rest of a busy machine disturbed least.
//
// Worlds (bench_worlds.h):
//   bare          the bare world as Bullet sets it up by default
//   bare tuned    with our world's settings (no all-AABB refresh, split impulse)
//   bare matched  tuned, plus our groups, masks, wheel-ray test, wheel tuning and sleeping static
//                 triggers: the yardstick
//   ours          BulletWorld::step: sync in, Bullet, write back, contact events
//   frame         a whole headless engine frame of one fixed step (components, physics, events)
//
// Flags: --pairs N (block pairs against the matched world), --block N (steps a block),
// --cpu N (pin the process to that core), --only ours|matched --steps N (step one world only,
// for a profiler). Prints only; never fails.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench_worlds.h"
#include "physics/bullet_world.h"

namespace {

using benchphys::Bare;
using benchphys::BenchWorld;
using benchphys::Ours;
using benchphys::Setup;

struct Spread {
  double median = 0, q1 = 0, q3 = 0, p10 = 0;
};

Spread spread(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  auto at = [&](double f) {
    const double x = f * static_cast<double>(v.size() - 1);
    const std::size_t i = static_cast<std::size_t>(x);
    const double r = x - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] * (1 - r) + v[i + 1] * r : v[i];
  };
  return {at(0.5), at(0.25), at(0.75), at(0.1)};
}

// Microseconds per step of the timed part over `k` steps.
double block(BenchWorld& w, int k) {
  const double s0 = w.step_seconds;
  const long n0 = w.steps;
  for (int i = 0; i < k; ++i) w.step();
  return (w.step_seconds - s0) * 1e6 / static_cast<double>(std::max(1L, w.steps - n0));
}

struct Comparison {
  std::vector<double> a_us, b_us, ratio, a_first, b_first;
};

// `pairs` blocks of each world, strictly alternating (a b a b ...), so that every block starts
// right after one of the other world. Each block of b is paired with the block of a before it
// (a first) and with the one after it (b first); the two medians agree unless order matters.
Comparison compare(BenchWorld& a, BenchWorld& b, int pairs, int k) {
  Comparison c;
  for (int p = 0; p < pairs; ++p) {
    c.a_us.push_back(block(a, k));
    c.b_us.push_back(block(b, k));
  }
  c.a_us.push_back(block(a, k));
  for (std::size_t p = 0; p + 1 < c.a_us.size(); ++p) {
    const double af = c.a_us[p] / c.b_us[p], bf = c.a_us[p + 1] / c.b_us[p];
    c.a_first.push_back(af);
    c.b_first.push_back(bf);
    c.ratio.push_back(af);
    c.ratio.push_back(bf);
  }
  c.a_us.pop_back();
  return c;
}

void print_us(const char* what, const std::vector<double>& us, const char* note = "") {
  const Spread s = spread(us);
  std::printf("  %-26s %7.1f us/step  (quartiles %.1f to %.1f)%s\n", what, s.median, s.q1, s.q3,
              note);
}

void print_ratio(const char* what, const Comparison& c, const char* note = "") {
  const Spread s = spread(c.ratio);
  // The fastest tenth of each world's blocks, the least disturbed by the machine's other work.
  const double quiet = spread(c.a_us).p10 / spread(c.b_us).p10;
  std::printf(
      "  %-26s %6.3f  (quartiles %.3f to %.3f; ours first %.3f, bare first %.3f; "
      "fastest tenths %.3f)%s\n",
      what, s.median, s.q1, s.q3, spread(c.a_first).median, spread(c.b_first).median, quiet, note);
}

int arg_int(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::atoi(argv[i + 1]);
  return fallback;
}

const char* arg_str(int argc, char** argv, const char* name) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Flags come in pairs (name, value); anything else is a mistake worth saying.
  static const char* const kFlags[] = {"--pairs", "--block", "--cpu", "--only", "--steps"};
  for (int i = 1; i < argc; i += 2) {
    const bool known = std::any_of(std::begin(kFlags), std::end(kFlags),
                                   [&](const char* f) { return std::strcmp(argv[i], f) == 0; });
    if (!known || i + 1 >= argc) {
      const bool help = std::strcmp(argv[i], "--help") == 0;
      if (!help)
        std::fprintf(stderr, "bench_physics: unknown or incomplete argument %s\n", argv[i]);
      std::fprintf(help ? stdout : stderr,
                   "usage: bench_physics [--pairs N] [--block K] [--cpu C] "
                   "[--only ours|matched [--steps N]]\n");
      return help ? 0 : 2;
    }
  }
  const int pairs = std::max(2, arg_int(argc, argv, "--pairs", 1000));
  const int k = std::max(1, arg_int(argc, argv, "--block", 25));
  const int cpu = arg_int(argc, argv, "--cpu", -1);
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
      std::fprintf(stderr, "bench_physics: cannot pin to cpu %d\n", cpu);
      return 2;
    }
  }
  const benchphys::Layout lay;

  if (const char* only = arg_str(argc, argv, "--only")) {
    const int steps = std::max(1, arg_int(argc, argv, "--steps", 20000));
    std::unique_ptr<BenchWorld> w;
    if (std::strcmp(only, "ours") == 0)
      w = std::make_unique<Ours>(lay);
    else if (std::strcmp(only, "matched") == 0)
      w = std::make_unique<Bare>(lay, Setup::Matched);
    else {
      std::fprintf(stderr, "bench_physics: --only takes ours or matched, not '%s'\n", only);
      return 2;
    }
    const double us = block(*w, steps);
    std::printf("%s: %.1f us/step over %d steps\n", only, us, steps);
    return 0;
  }

  Bare bare(lay, Setup::Defaults), tuned(lay, Setup::Tuned), matched(lay, Setup::Matched);
  Ours ours(lay);
  for (int i = 0; i < 100; ++i) {  // warm up: everything settled and moving
    bare.step();
    tuned.step();
    matched.step();
    ours.step();
  }

  // The headline first, then the context figures with fewer pairs.
  ours.frame_seconds = 0;
  const long frames0 = ours.steps;
  const Comparison m = compare(ours, matched, pairs, k);
  const double frame_us =
      ours.frame_seconds * 1e6 / static_cast<double>(std::max(1L, ours.steps - frames0));
  const int few = std::max(2, pairs / 4);
  const Comparison t = compare(ours, tuned, few, k);
  const Comparison d = compare(ours, bare, few, k);

  std::printf("physics step, 50 Hz with %d substep(s): 200 buildings, bus, 20 cars, 40 triggers\n",
              phys::BulletWorld::Config{}.substeps);
  std::printf(
      "  %d pairs of %d-step blocks against the matched world (%d against the others), "
      "strictly alternating, %s\n",
      pairs, k, few, cpu >= 0 ? ("pinned to cpu " + std::to_string(cpu)).c_str() : "not pinned");
  std::printf("  statics in our world: %zu, live contact pairs: %zu\n", ours.static_count(),
              ours.live_pairs());
  print_us("bare Bullet (defaults)", d.b_us);
  print_us("bare Bullet (our tuning)", t.b_us);
  print_us("bare Bullet (matched)", m.b_us, "  set up like ours");
  print_us("our world step", m.a_us);
  std::printf("  %-26s %7.1f us/step  (mean)\n", "whole engine fixed step", frame_us);
  print_ratio("ratio ours / bare matched", m, "  target <= 1.1: the honest figure");
  print_ratio("ratio ours / bare tuned", t);
  print_ratio("ratio ours / bare", d);
  std::printf("  buses: ours %.1f km/h at (%.1f, %.1f), matched bare %.1f km/h at (%.1f, %.1f)\n",
              ours.bus_kmh(), ours.bus_pos().x, ours.bus_pos().z, matched.bus_kmh(),
              matched.bus_pos().x, matched.bus_pos().z);
  std::printf("  simulated s per wall s    %8.0f  (engine frames of one fixed step)\n",
              1e6 * benchphys::kDt / frame_us);
  return 0;
}
