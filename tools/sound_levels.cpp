// Prints the peak and loudness of each WAV file given, one line each:
//   NAME peak_dbfs=P loudness_lufs=L full_scale=S
// with --gain TARGET_LUFS it prints only the gain in dB that brings the one file given to the
// target (what tools/make_sounds applies).
#include <cstdio>
#include <cstring>
#include <string>

#include "loudness.h"

int main(int argc, char** argv) {
  double target = 0;
  bool gain = false;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--gain") == 0) {
    gain = true;
    target = std::atof(argv[2]);
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: sound_levels [--gain TARGET_LUFS] FILE.wav...\n");
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    snd::Clip clip;
    std::string error;
    if (!snd::read_wav(argv[i], &clip, &error)) {
      std::fprintf(stderr, "sound_levels: %s\n", error.c_str());
      status = 1;
      continue;
    }
    const snd::Levels l = snd::measure(clip);
    if (gain) {
      std::printf("%.2f\n", target - l.loudness_lufs);
      continue;
    }
    std::string name = argv[i];
    const auto slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::printf("%-22s peak_dbfs=%7.2f loudness_lufs=%7.2f full_scale=%.4f\n", name.c_str(),
                l.peak_dbfs, l.loudness_lufs, l.full_scale_share);
  }
  return status;
}
