// GLSL 330 sources of the renderer's programs (internal).
#pragma once

namespace engine::gl_shaders {
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
}  // namespace engine::gl_shaders
