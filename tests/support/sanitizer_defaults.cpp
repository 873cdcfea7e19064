// Sanitizer settings for the picture tests (they only matter in the sanitizer builds).
// The system GL driver (Mesa's llvmpipe) is not instrumented: its one-time allocations live in
// JIT code and in modules it unloads at exit, so the leak checker can neither name nor suppress
// them, and it synchronises its threads in ways ThreadSanitizer cannot see (tsan.supp at the
// top of the tree, handed over by the tsan test preset). Its rasterizer
// threads also draw nothing into offscreen framebuffers under the sanitizers (Mesa 22), so it
// draws on the calling thread there.
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
namespace {
[[maybe_unused]] const bool single_threaded_gl = [] {
  setenv("LP_NUM_THREADS", "0", 0);
  return true;
}();
}  // namespace
#endif

extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}
