#pragma once
// Compiling and linking GLSL ES 3.00 programs. GL code: only engine/render/gl includes this.
#include <GLES3/gl3.h>

#include <string>

namespace engine::gl {

// The linked program, or 0 with `error` saying which stage failed and the driver's message.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace engine::gl
