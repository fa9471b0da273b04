// MeshRenderer: draws the mesh of the object's MeshFilter with its first material.
#pragma once

#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  LS_COMPONENT(MeshRenderer)
 public:
  Mesh mesh() const override;  // the MeshFilter's mesh, or nullptr without one

  static void Describe(TypeBuilder<MeshRenderer>& b) { b.base<Renderer>(); }
};

}  // namespace engine
