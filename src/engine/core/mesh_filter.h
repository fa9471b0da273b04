// MeshFilter: which mesh an object has. Renderers draw it, mesh colliders and the
// navigation bake read it. `mesh` names a built-in shape ("box", "plane", ...);
// code may also hand it a mesh of its own.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/mesh.h"
#include "engine/core/registry.h"

namespace engine {

class MeshFilter : public Component {
  LS_COMPONENT(MeshFilter)
 public:
  std::string mesh = "box";
  // The mesh in use: the one given by code, else the built-in named by `mesh` (nullptr if unknown).
  // The reference stays good until the filter changes or goes.
  const Mesh& sharedMesh() const;
  void SetMesh(Mesh m) { custom_ = std::move(m); }
  // Drivable surfaces go into the navigation mesh baked when a scene loads.
  bool navigationDrivable = false;

  static void Describe(TypeBuilder<MeshFilter>& b) {
    b.field("mesh", &MeshFilter::mesh).field("navigationDrivable", &MeshFilter::navigationDrivable);
  }

 private:
  Mesh custom_;
  mutable std::string builtinName_;  // `mesh` as last looked up, and what it named
  mutable Mesh builtin_;
};

}  // namespace engine
