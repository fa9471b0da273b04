#include "engine/render/mesh_renderer.h"

#include "engine/core/mesh_filter.h"

namespace engine {
LS_DEFINE_COMPONENT(MeshRenderer)

Mesh MeshRenderer::mesh() const {
  MeshFilter* filter = filter_.get();
  if (!filter) filter_ = filter = GetComponent<MeshFilter>();
  return filter ? filter->sharedMesh() : nullptr;
}

}  // namespace engine
