// soak_loads N: stages N driving levels one after another in one process (pick-up and parking,
// levels 1 to 10 in turn, each run for a few frames) and prints resident memory at the start,
// after the first round of twenty and at the end, as one table row.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "menu/mainmanu.h"
#include "support/scene_fixture.h"

namespace {

long rss_kib() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const long loads = argc > 1 ? std::atol(argv[1]) : 10000;
  bt::Harness h;
  h.boot();
  const long start = rss_kib();
  long warm = start;
  for (long i = 0; i < loads; ++i) {
    const int level = static_cast<int>(i % 10) + 1;
    const bool parking = (i / 10) % 2 == 1;
    mainmanu::formode = parking ? 2 : 1;
    mainmanu::pk_levelno = parking ? 0 : level;
    mainmanu::pr_levelno = parking ? level : 0;
    h.load("gameplay");
    h.frames(3);
    if (i == 19) warm = rss_kib();
  }
  const long end = rss_kib();
  std::printf(
      "| soak | %ld level loads | RSS %.1f MB at start, %.1f MB after 20, %.1f MB at end | "
      "growth after warm-up %.2f MB |\n",
      loads, start / 1024.0, warm / 1024.0, end / 1024.0, (end - warm) / 1024.0);
  return 0;
}
