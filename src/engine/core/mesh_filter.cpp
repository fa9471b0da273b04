#include "engine/core/mesh_filter.h"

#include "engine/core/log.h"

namespace engine {
LS_DEFINE_COMPONENT(MeshFilter)

Mesh MeshFilter::sharedMesh() const {
  if (custom_) return custom_;
  return Meshes::Builtin(mesh);
}
}  // namespace engine
