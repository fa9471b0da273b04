/*
 * Touches StaticType() of one render component type after another; that reference makes the linker
 * keep the type's code, so a new component type needs a line here.
 */
#include "engine/render/render_types.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"

namespace engine {
void RegisterRenderTypes() {
  Renderer::StaticType();
  MeshRenderer::StaticType();
  Camera::StaticType();
  Light::StaticType();
  ParticleSystem::StaticType();
  RenderSettingsSource::StaticType();
}
}  // namespace engine
