/*
 * Turns a vertex and a fragment source into a linked program, or returns 0 with the driver's log.
 * Each source passes through the dump before it is compiled, so one the driver rejects can still
 * be inspected. Failure paths delete what they created, leaving the caller to own just the
 * finished program.
 */
#include "render/shader.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace render {

namespace {

// BUSGAME_SHADER_DUMP=DIR writes every shader source the game builds to DIR (one file per
// distinct source, .vert or .frag), for offline checks of the shaders against GLSL ES 3.00.
void dump_source(GLenum type, const char* src) {
  const char* dir = std::getenv("BUSGAME_SHADER_DUMP");
  if (!dir || !*dir) return;
  const std::string text(src);
  const std::string path = std::string(dir) + "/" + std::to_string(std::hash<std::string>{}(text)) +
                           (type == GL_VERTEX_SHADER ? ".vert" : ".frag");
  // A missing or unwritable directory only skips the dump; the build carries on.
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

GLuint compile(GLenum type, const char* src, std::string* error) {
  dump_source(type, src);
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminating zero and may be 0 when there is no log, so at
    // least one zero byte is kept for log.data() to be a valid string.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    *error =
        std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// error must not be null: failures write through it unchecked, and success leaves it untouched.
GLuint build_program(const char* vertex_src, const char* fragment_src, std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_src, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_src, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    *error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace render
