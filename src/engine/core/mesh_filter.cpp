/*
 * Serves the filter's mesh, one set by code before the built-in, and looks a name up again only
 * after `mesh` changes.
 */
#include "engine/core/mesh_filter.h"

#include "engine/core/log.h"

namespace engine {
LS_DEFINE_COMPONENT(MeshFilter)

const Mesh& MeshFilter::sharedMesh() const {
  if (custom_) return custom_;
  if (mesh != builtinName_) {
    builtinName_ = mesh;
    builtin_ = Meshes::Builtin(mesh);
  }
  return builtin_;
}

void MeshFilter::SetMesh(Mesh m) {
  custom_ = std::move(m);
  Announce();
}
}  // namespace engine
