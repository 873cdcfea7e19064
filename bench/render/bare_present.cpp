/*
 * Opens a GLES 3 window, then clears and swaps it until the given seconds have passed, pacing
 * itself to about 60 frames per second. It returns 1 if the window or context cannot be made and 0
 * after a full run. The benchmark runs it as a child process and searches its output for the
 * first-frame line.
 */
#include "bare_present.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdio>

namespace bench {

int bare_present(int width, int height, double seconds) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                   height, SDL_WINDOW_OPENGL);
  if (!w) return 1;
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) return 1;
  SDL_GL_SetSwapInterval(1);
  const Uint64 start = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Zero is taken after context creation, so these seconds leave out the setup time.
  auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq; };
  for (long frame = 0; now() < seconds; ++frame) {
    const double frame_start = now();
    SDL_Event ev;
    // Drains the queue and discards every event, so a close request does not end the run early.
    while (SDL_PollEvent(&ev)) {
    }
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(w);
    if (frame == 0) std::fprintf(stderr, "[%.3f] frame-stats: first frame presented\n", now());
    // Xvfb's swap does not wait for a display: sleep to 60 Hz as a paced game would.
    const double spent = now() - frame_start;
    // The cast drops the fraction: after 4 ms of work, 12.67 ms remain and the delay is 12 ms. A
    // swap that already waited a full interval gets no delay.
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000.0));
  }
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

}  // namespace bench
