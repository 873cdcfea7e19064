/*
 * Opens a GLES 3 window through SDL and either redraws it for a given time, with or without a
 * turning cube, or presents one frame and then blocks on events. Both entry points get their
 * window and context from open_gl_window and start their clock only once setup is done. They
 * return 1 when setup fails and 0 once the time is up.
 */
#include "bare_present.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "render/shader.h"

namespace bench {

namespace {

// One lit, textured, fogged mesh: about what any 3D game's simplest material costs the driver.
constexpr const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_mvp;
out vec3 v_normal;
out vec2 v_uv;
out float v_depth;
void main() {
  v_normal = a_normal;
  v_uv = a_pos.xy + a_pos.z;
  gl_Position = u_mvp * vec4(a_pos, 1.0);
  v_depth = gl_Position.w;
}
)";
// A face turned from the light keeps 30% of its colour. v_depth is the distance ahead of the eye,
// so fog grows linearly and is full at 40: at 6 it is 15%.
constexpr const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec2 v_uv;
in float v_depth;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  float lambert = max(dot(normalize(v_normal), normalize(vec3(0.4, 0.8, 0.3))), 0.0);
  vec3 c = texture(u_tex, v_uv).rgb * (0.3 + 0.7 * lambert);
  o_color = vec4(mix(c, vec3(0.6, 0.7, 0.8), clamp(v_depth / 40.0, 0.0, 1.0)), 1.0);
}
)";

// make needs a current GL context and must succeed before draw. The GL objects then last until the
// context is deleted.
struct Cube {
  GLuint program = 0, vao = 0, vbo = 0, tex = 0;
  GLint mvp = -1;

  bool make() {
    std::string error;
    program = render::build_program(kVertex, kFragment, &error);
    if (!program) return false;
    mvp = glGetUniformLocation(program, "u_mvp");
    // Six faces, two triangles each: position and normal.
    std::vector<float> v;
    for (int axis = 0; axis < 3; ++axis)
      for (float side : {-1.0f, 1.0f}) {
        const float quad[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& q : quad) {
          float p[3], n[3] = {0, 0, 0};
          p[axis] = side;
          // Mirroring one in-plane axis on the negative faces keeps all triangles
          // counter-clockwise seen from outside.
          p[(axis + 1) % 3] = q[0] * side;
          p[(axis + 2) % 3] = q[1];
          n[axis] = side;
          v.insert(v.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
        }
      }
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // A vertex is 24 bytes, with the normal at byte 12. The vertex array records this layout and
    // its buffer, so draw only has to bind the array.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    // A 64x64 checker with its mipmaps.
    std::vector<unsigned> px(64 * 64);
    // i / 8 changes parity every 8 texels along a row and i / 512 every 8 rows. Texel 8 gives 1 +
    // 0, odd and coloured; texel 520, one square right and one down, gives 65 + 1, even and light.
    for (int i = 0; i < 64 * 64; ++i) px[i] = ((i / 8 + i / 512) & 1) ? 0xff3060c0u : 0xffe0e0e0u;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Wrapping stays at GL's default, repeat, which the shader relies on: its coordinates run from
    // -2 to 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    return true;
  }

  void draw(double t, int width, int height) const {
    // A cube turning about Y, 6 m ahead: projection times translation times the turn,
    // column-major.
    const float c = std::cos(static_cast<float>(t)), s = std::sin(static_cast<float>(t));
    // 0.5 is half the vertical view angle in radians, so the full angle is about 57 degrees and f
    // about 1.83.
    const float f = 1.0f / std::tan(0.5f), n = 0.5f, fa = 50.0f;
    const float sx = f * static_cast<float>(height) / static_cast<float>(width);
    // a and b map depths n to fa onto -1 to 1. The cube's centre gets a * z + b = 5.11 and w = 6,
    // a depth of 0.85.
    const float a = (fa + n) / (n - fa), b = 2.0f * fa * n / (n - fa), z = -6.0f;
    const float m[16] = {sx * c, 0, -a * s,    s,    // column 0
                         0,      f, 0,         0,    // column 1
                         sx * s, 0, a * c,     -c,   // column 2
                         0,      0, a * z + b, -z};  // column 3
    glEnable(GL_DEPTH_TEST);
    glUseProgram(program);
    glUniformMatrix4fv(mvp, 1, GL_FALSE, m);
    glBindVertexArray(vao);
    glBindTexture(GL_TEXTURE_2D, tex);
    // 3 axes, 2 sides and 6 vertices a face make the 36 that make uploaded.
    glDrawArrays(GL_TRIANGLES, 0, 36);
  }
};

// A GLES 3 window and its context, as the game asks for them (a depth buffer only when drawing).
bool open_gl_window(int width, int height, bool depth, SDL_Window** w, SDL_GLContext* ctx) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  // SDL reads these attributes when it creates the window and context, so they must be set first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  if (depth) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  *w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                        SDL_WINDOW_OPENGL);
  if (!*w) return false;
  *ctx = SDL_GL_CreateContext(*w);
  return *ctx != nullptr;
}

}  // namespace

int bare_present(int width, int height, double seconds, bool draw_cube) {
  SDL_Window* w = nullptr;
  SDL_GLContext ctx = nullptr;
  if (!open_gl_window(width, height, true, &w, &ctx)) return 1;
  SDL_GL_SetSwapInterval(1);
  Cube cube;
  if (draw_cube && !cube.make()) return 1;
  const Uint64 start = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq; };
  // Time is checked once a frame, so the last frame may run past the end.
  for (long frame = 0; now() < seconds; ++frame) {
    const double frame_start = now();
    SDL_Event ev;
    // Events are drained and dropped, a quit request included; only the clock ends the loop.
    while (SDL_PollEvent(&ev)) {
    }
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The time serves as the angle, so the cube turns one radian a second at any frame rate.
    if (draw_cube) cube.draw(frame_start, width, height);
    SDL_GL_SwapWindow(w);
    if (frame == 0) std::fprintf(stderr, "[%.3f] frame-stats: first frame presented\n", now());
    // Xvfb's swap does not wait for a display: sleep to 60 Hz as a paced game would.
    const double spent = now() - frame_start;
    // Only the rest of the frame is slept, cut to whole milliseconds: 4 ms spent leaves 12.67, so
    // 12. A swap that already waited a full frame adds no delay.
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000.0));
  }
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

int bare_wait(int width, int height, double seconds) {
  SDL_Window* w = nullptr;
  SDL_GLContext ctx = nullptr;
  if (!open_gl_window(width, height, false, &w, &ctx)) return 1;
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(w);
  const Uint64 start = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  SDL_Event ev;
  // Any event ends the wait early, so the time left is worked out afresh each round. The extra
  // millisecond keeps the timeout above zero: with 0.4 ms left the cast gives 0, and the loop
  // would spin.
  for (double t = 0; t < seconds;
       t = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq)
    SDL_WaitEventTimeout(&ev, static_cast<int>((seconds - t) * 1000.0) + 1);
  SDL_GL_DeleteContext(ctx);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

}  // namespace bench
