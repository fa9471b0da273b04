/*
 * Resolves a renderer's mesh through a remembered MeshFilter, falling back to one shared empty
 * mesh.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/mesh_filter.h"

namespace engine {
LS_DEFINE_COMPONENT(MeshRenderer)

const Mesh& MeshRenderer::mesh() const {
  static const Mesh none;
  MeshFilter* filter = filter_.get();
  if (!filter) filter_ = filter = GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh() : none;
}

}  // namespace engine
