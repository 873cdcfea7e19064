// Store cost per call and headless frame overhead. Prints figures; never fails.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "platform/engine.h"

namespace {

// A random suffix keeps runs apart; the caller deletes the directory.
std::string temp_dir() {
  std::random_device rd;
  auto p = std::filesystem::temp_directory_path() / ("busgame-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(p);
  return p.string();
}

void BM_StoreRead(benchmark::State& st) {
  std::string dir = temp_dir();
  auto s = eng::open_sqlite_store(dir, nullptr);
  for (int i = 0; i < 20; ++i) s->set_int("key" + std::to_string(i), i);
  const std::string key = "Control";
  s->set_int(key, 1);
  // The key was written before the loop, so the timed read finds an existing entry among 21.
  for (auto _ : st) benchmark::DoNotOptimize(s->get_int(key));
  // The store goes before its directory, so nothing is deleted from under it.
  s.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreRead);

void BM_StoreWrite(benchmark::State& st) {
  std::string dir = temp_dir();
  auto s = eng::open_sqlite_store(dir, nullptr);
  int v = 0;
  // Counting up gives each write a new value, so none repeats what is already stored.
  for (auto _ : st) s->set_int("coins", ++v);
  s.reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

struct Ticker : eng::Component {
  int n = 0;
  void Update() override { ++n; }
  void FixedUpdate() override { ++n; }
};
struct Idle : eng::Component {};

// 2,000 objects with two components each, one frame of 1/60 s.
void BM_HeadlessFrame2000Objects(benchmark::State& st) {
  eng::Engine e({.assets_dir = "", .trace = false, .echo_log = false});
  eng::GameObject* root = &e.create("root");
  for (int i = 0; i < 2000; ++i) {
    // Every tenth object gets a null parent: 200 are made without one and 1,800 under root.
    auto& o = e.create("o" + std::to_string(i), i % 10 == 0 ? nullptr : root);
    o.add<Ticker>();
    o.add<Idle>();
  }
  // Takes the first frame outside the timed loop, so work done once at the start does not count.
  e.run_frame(0);
  for (auto _ : st) e.run_frame(1.0 / 60);
  st.counters["objects"] = 2000;
}
BENCHMARK(BM_HeadlessFrame2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
