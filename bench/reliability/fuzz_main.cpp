// fuzz_levels / fuzz_flags: with clang's libFuzzer (BUS_LIBFUZZER) the entry point below is all
// there is; otherwise a small mutation loop over seed files stands in for it, bounded in time.
//   fuzz_levels SEED_DIR SECONDS [MAX_INPUTS]     prints one table row
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_targets.h"

#ifndef BUS_FUZZ_TARGET
#error "BUS_FUZZ_TARGET names the target: level_file or command_line"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::BUS_FUZZ_TARGET(data, size);
  return 0;
}

#ifndef BUS_LIBFUZZER
namespace {

const char* const kTokens[] = {
    "1e39",     "-1e39",  "1e400",   "NaN",         "-0",         "null",     "[]",
    "{}",       "\"\"",   "true",    "1e-45",       "2147483648", "\"left\"", "\"radius\"",
    "\"stop\"", "\"at\"", "9999999", "\"--press\"", "@",          "-",        ":"};

std::string mutate(std::string s, std::mt19937& rng) {
  auto pick = [&](std::size_t n) {
    return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
  };
  const int edits = 1 + static_cast<int>(pick(4));
  for (int e = 0; e < edits; ++e) {
    switch (pick(7)) {
      case 0:  // flip a byte
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng());
        break;
      case 1:  // drop a run
        if (!s.empty()) {
          const std::size_t at = pick(s.size());
          s.erase(at, pick(16) + 1);
        }
        break;
      case 2:  // a token somewhere
        s.insert(pick(s.size() + 1), kTokens[pick(std::size(kTokens))]);
        break;
      case 3: {  // a number replaced by an extreme one
        const std::size_t at = s.find_first_of("0123456789", pick(s.size() + 1));
        if (at != std::string::npos) {
          std::size_t end = s.find_first_not_of("0123456789.", at);
          s.replace(at, (end == std::string::npos ? s.size() : end) - at, kTokens[pick(6)]);
        }
        break;
      }
      case 4:  // duplicate a slice (long lists, deep nesting)
        if (!s.empty() && s.size() < 200000) {
          const std::size_t at = pick(s.size()),
                            n = pick(std::min<std::size_t>(s.size() - at, 400)) + 1;
          const std::string slice = s.substr(at, n);
          s.insert(at, slice);
        }
        break;
      case 5:  // truncate
        s.resize(pick(s.size() + 1));
        break;
      default:  // NUL (an argument break on the command line)
        s.insert(pick(s.size() + 1), 1, '\0');
        break;
    }
  }
  return s;
}

std::vector<std::string> seeds_from(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    out.push_back(ss.str());
  }
  if (out.empty()) out.push_back("{}");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SEED_DIR SECONDS [MAX_INPUTS]\n", argv[0]);
    return 2;
  }
  const auto seeds = seeds_from(argv[1]);
  const double seconds = std::atof(argv[2]);
  const long max_inputs = argc > 3 ? std::atol(argv[3]) : -1;
  std::mt19937 rng(12345);
  using clock = std::chrono::steady_clock;
  const auto t0 = clock::now();
  long inputs = 0, slow = 0;
  double worst = 0;
  std::vector<std::string> pool = seeds;
  while ((max_inputs < 0 || inputs < max_inputs) &&
         std::chrono::duration<double>(clock::now() - t0).count() < seconds) {
    std::string in = mutate(pool[rng() % pool.size()], rng);
    const auto a = clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(in.data()), in.size());
    const double took = std::chrono::duration<double>(clock::now() - a).count();
    worst = std::max(worst, took);
    if (took > 1.0) {
      ++slow;
      std::ofstream(std::string("slow-input-") + std::to_string(slow)) << in;
    }
    if (pool.size() < 256 && rng() % 8 == 0) pool.push_back(in);  // keep some mutants as seeds
    ++inputs;
  }
  std::printf("| fuzz %s | %ld inputs in %.0f s | 0 crashes | %ld over 1 s | worst %.1f ms |\n",
              BUS_FUZZ_NAME, inputs, std::chrono::duration<double>(clock::now() - t0).count(), slow,
              worst * 1000.0);
  return 0;  // slow inputs are a figure (and saved), not a failure: the machine may be busy
}
#endif
