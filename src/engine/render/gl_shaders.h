// GL programs: the one compile-and-link routine every GL renderer uses (3D, UI),
// and the GLSL 330 sources of the 3D renderer's programs.
#pragma once

#include <string>

namespace engine {
// Compiles and links a program from vertex and fragment sources under the current
// GL context. 0 on failure, with one log line naming `name` and the driver's message.
unsigned CompileProgram(const char* vertexSource, const char* fragmentSource, const char* name);
// `source` with `defines` (#define lines) right after its #version line, which must stay first.
std::string WithDefines(const char* source, const std::string& defines);
}  // namespace engine

namespace engine::gl_shaders {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
}  // namespace engine::gl_shaders
