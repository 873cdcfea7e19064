/*
 * Runs twenty levels, ten per mode, as child processes shared out among a few threads, and reads
 * each one's figures from a line of its output. The result vector is filled with names first;
 * workers then take indices from a shared counter and fill in the elements in place. All threads
 * are joined before the vector is returned, in name order whatever order the runs finish in.
 */
#include "levels.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "probe.h"

namespace bench {

namespace {

// The number right after the first `key` in `text`, or -1 if the key is absent.
double after(const std::string& text, const std::string& key) {
  const size_t at = text.find(key);
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + key.size());
}

int cores() {
  return std::max(1, static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace

std::string core_set(int slot) {
  const int n = cores(), width = std::min(3, n);
  // With 8 cores, slots 0 and 1 give "0-2" and "3-5"; the modulo keeps the range inside the
  // machine.
  const int first = (slot * width) % std::max(1, n - width + 1);
  return std::to_string(first) + "-" + std::to_string(first + width - 1);
}

std::vector<LevelBudget> level_budgets(const std::string& busgame, const std::string& data,
                                       int width, int height, double seconds) {
  std::vector<LevelBudget> out;
  for (const char* mode : {"pickup", "parking"})
    for (int n = 1; n <= 10; ++n) {
      LevelBudget b;
      b.name = std::string(mode) + ":" + std::to_string(n);
      out.push_back(b);
    }
  // As many at a time as there are sets of three cores, at most four (the machine is shared).
  const int parallel = std::clamp(cores() / 3, 1, 4);
  std::atomic<size_t> next{0};
  auto worker = [&](int slot) {
    // Each index goes to one worker, so elements need no lock; `out` no longer grows, so
    // references hold.
    for (size_t i; (i = next++) < out.size();) {
      LevelBudget& b = out[i];
      // A directory per level keeps runs going on at once from sharing saved data.
      const std::string dir = data + "_" + std::to_string(i);
      std::vector<std::string> args = {
          "/usr/bin/taskset", "-c",         core_set(slot), busgame, "--data-dir", dir,
          "--fixed-step",     "--autoplay", b.name};
      if (seconds > 0) args.insert(args.end(), {"--seconds", std::to_string(seconds)});
      const Run r = run_child(
          args, {"BUSGAME_FRAME_STATS=1", "BUSGAME_UNCAPPED=1", "BUSGAME_OVERDRAW=15",
                 "BUSGAME_WINDOW=" + std::to_string(width) + "x" + std::to_string(height)});
      const std::string line = r.line("frame-stats: budget of scene gameplay: ");
      if (!line.empty()) {
        b.figures = line.substr(line.find("draws="));
        b.draws = after(line, "draws=");
        b.triangles = after(line, "triangles=");
        b.overdraw = after(line, "overdraw=");
        // The leading space keeps the key from matching the end of a longer name.
        b.overdraw_max = after(line, " max=");
      }
      b.peak_mb = r.peak_rss_mb;
      b.won = r.status == 0;
      const std::string wipe = "rm -rf '" + dir + "'";
      if (std::system(wipe.c_str()) != 0)
        std::printf("bench_render: could not remove %s\n", dir.c_str());
    }
  };
  std::vector<std::thread> threads;
  for (int s = 0; s < parallel; ++s) threads.emplace_back(worker, s);
  for (std::thread& t : threads) t.join();
  return out;
}

}  // namespace bench
