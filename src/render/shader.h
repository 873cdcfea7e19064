// Compiling and linking GLSL ES 3.00 programs, with the info log in the error.
#pragma once

#include <string>

#include "render/gl.h"

namespace render {

// 0 and *error set on failure.
GLuint build_program(const char* vertex_src, const char* fragment_src, std::string* error);

}  // namespace render
