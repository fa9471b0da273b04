// MeshRenderer: draws the mesh of the object's MeshFilter with its first material.
#pragma once

#include "engine/core/mesh_filter.h"
#include "engine/core/ref.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  LS_COMPONENT(MeshRenderer)
 public:
  const Mesh& mesh() const override;  // the MeshFilter's mesh, or nullptr without one

  static void Describe(TypeBuilder<MeshRenderer>& b) { b.base<Renderer>(); }

 private:
  mutable Ref<MeshFilter> filter_;  // found once, looked for again when it goes
};

}  // namespace engine
