// The mesh program's variants: built on first use, given the camera's uniforms and the lights
// of each draw.
#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "render/scene_pass.h"
#include "render/scene_shaders.h"
#include "render/shader.h"

namespace render {

using eng::Vec4;

namespace {
// The sizes a program's light arrays can have, indexed by slot_index(). Steps of two limit how
// many programs get built.
constexpr int kSlots[] = {0, 2, 4, 6, 8};
constexpr int kTaps[] = {0, 1, 4};

// Rounds up to the next even size: 3 lights give index 2, so 4 slots. Anything above 8 stays at
// index 4.
int slot_index(int lights) {
  return lights <= 0 ? 0 : std::min((lights + 1) / 2, 4);
}
int tap_index(int taps) {
  return taps <= 0 ? 0 : taps < 4 ? 1 : 2;
}
// Packs the choices as mixed-radix digits: 2 texture states, 3 tap levels, 5 slot sizes, then day
// or night. Textured, 4 taps, 3 lights at night is 1 + 4 + 12 + 30 = 47. build() unpacks it with
// the same factors, so both must change together.
int variant_of(bool textured, int taps, int lights, bool night) {
  return (textured ? 1 : 0) + 2 * tap_index(taps) + 6 * slot_index(lights) + (night ? 30 : 0);
}
}  // namespace

bool ScenePass::build(MeshProgram& p, int variant, std::string* error) {
  const bool textured = variant & 1;
  const int taps = kTaps[(variant / 2) % kTapVariants];
  const int slots = kSlots[(variant / 6) % kSlotVariants];
  // GLSL ES wants the version directive first, so the defines go between it and the shader text.
  std::string head = "#version 300 es\n";
  if (textured) head += "#define TEXTURED 1\n";
  if (variant >= kVariants / 2) head += "#define NIGHT 1\n";
  if (taps) head += "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
  head += "#define LIGHTS " + std::to_string(slots) + "\n";
  p.id = build_program((head + shaders::kMeshVertex).c_str(),
                       (head + shaders::kMeshFragment).c_str(), error);
  if (!p.id) {
    // Remembered so that program() does not compile a broken variant again on each request.
    p.failed = true;
    return false;
  }
  // A uniform that a variant compiles out gets location -1, which glUniform calls ignore, so use()
  // can set them all without asking which variant it has.
  auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
  p.view_proj = loc("u_view_proj");
  p.uv_scale = loc("u_uv_scale");
  p.color = loc("u_color");
  p.emission = loc("u_emission");
  p.unlit = loc("u_unlit");
  p.tex = loc("u_tex");
  p.light_dir = loc("u_light_dir");
  p.light_color = loc("u_light_color");
  p.sky = loc("u_sky");
  p.ground = loc("u_ground");
  p.fill = loc("u_fill");
  p.eye = loc("u_eye");
  p.fog_color = loc("u_fog_color");
  p.fog_range = loc("u_fog_range");
  p.alpha = loc("u_alpha");
  p.shadow_vp = loc("u_shadow_vp");
  p.shadow_offset = loc("u_shadow_offset");
  p.shadow_map = loc("u_shadow_map");
  p.shadow_texel = loc("u_shadow_texel");
  p.lpos = loc("u_lpos");
  p.ldir = loc("u_ldir");
  p.lcol = loc("u_lcol");
  p.emission_map = loc("u_emission_map");
  p.has_emission_map = loc("u_has_emission_map");
  glUseProgram(p.id);
  // Sampler units are stored in the program, so setting them once here is enough.
  glUniform1i(p.tex, 0);
  glUniform1i(p.shadow_map, kShadowUnit);
  glUniform1i(p.emission_map, kEmissionUnit);
  return true;
}

ScenePass::MeshProgram* ScenePass::program_for(bool textured, int taps, int lights, bool night) {
  return program(variant_of(textured, taps, lights, night));
}

int ScenePass::light_slots(int lights) {
  return kSlots[slot_index(lights)];
}

// Builds the variant on first request; null when it failed to build, so callers must check.
ScenePass::MeshProgram* ScenePass::program(int variant) {
  MeshProgram& p = programs_[static_cast<size_t>(variant)];
  if (!p.id && !p.failed) {
    std::string error;
    build(p, variant, &error);
  }
  return p.id ? &p : nullptr;
}

int ScenePass::programs_built(bool night) const {
  int n = 0;
  for (int v = night ? kVariants / 2 : 0; v < (night ? kVariants : kVariants / 2); ++v)
    n += programs_[static_cast<size_t>(v)].id != 0;
  return n;
}

void ScenePass::drop_programs(bool night) {
  // By day the count starts at 2: variants 0 and 1, without shadow or local lights, are kept. By
  // night all go. A dropped entry is rebuilt when next asked for.
  for (int v = night ? kVariants / 2 : 2; v < (night ? kVariants : kVariants / 2); ++v) {
    MeshProgram& p = programs_[static_cast<size_t>(v)];
    if (p.id) glDeleteProgram(p.id);
    p = MeshProgram{};
  }
}

void ScenePass::use(MeshProgram& p) {
  glUseProgram(p.id);
  // Uniform values persist in each program, so one that already holds this camera is only made
  // current. This relies on the serial changing whenever camera_ does.
  if (p.camera == camera_.serial) return;
  const CameraState& c = camera_;
  glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(c.view_proj));
  glUniform3fv(p.eye, 1, glm::value_ptr(c.eye));
  glUniform3fv(p.light_dir, 1, glm::value_ptr(c.light_dir));
  glUniform3fv(p.light_color, 1, glm::value_ptr(c.light_color));
  glUniform3fv(p.sky, 1, glm::value_ptr(c.ambient.sky));
  glUniform3fv(p.ground, 1, glm::value_ptr(c.ambient.ground));
  glUniform3fv(p.fill, 1, glm::value_ptr(c.ambient.fill));
  glUniform3fv(p.fog_color, 1, glm::value_ptr(c.fog_color));
  glUniform2fv(p.fog_range, 1, glm::value_ptr(c.fog_range));
  glUniformMatrix4fv(p.shadow_vp, 1, GL_FALSE, glm::value_ptr(c.shadow_vp));
  glUniform1f(p.shadow_offset, c.shadow_offset);
  glUniform1f(p.shadow_texel, c.shadow_texel);
  p.camera = c.serial;
  // Matches no ordinary mask, so the next upload_lights() sends the lights afresh even if the mask
  // is the same as before.
  p.lights = ~0u;
}

// Bit i of the mask picks locals_[i], packed into the front slots: mask 5 with 4 slots fills two
// and blanks two. The program must be current, and slots must be its own array size, at most 8.
void ScenePass::upload_lights(MeshProgram& p, unsigned mask, int slots) {
  if (slots == 0 || p.lights == mask) return;
  Vec4 pos[8], dir[8], col[8];
  int n = 0;
  for (size_t i = 0; i < locals_.size() && n < slots; ++i)
    if (mask & (1u << i)) {
      pos[n] = locals_[i].pos;
      dir[n] = locals_[i].dir;
      col[n] = locals_[i].color;
      ++n;
    }
  for (; n < slots; ++n) {  // empty slots: no colour, out of reach
    pos[n] = Vec4(0, -1e4f, 0, 1.0f);
    dir[n] = Vec4(0, -1, 0, -2.0f);
    col[n] = Vec4(0, 0, 0, -1.0f);
  }
  glUniform4fv(p.lpos, slots, glm::value_ptr(pos[0]));
  glUniform4fv(p.ldir, slots, glm::value_ptr(dir[0]));
  glUniform4fv(p.lcol, slots, glm::value_ptr(col[0]));
  p.lights = mask;
}

}  // namespace render
