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
  void SetMesh(Mesh m);
  // Called with the filter's object when the mesh it offers may have changed: a filter switched
  // on, off or destroyed, or a mesh handed over by code (renderers keep what they draw between
  // frames). A new name written to `mesh` is not announced; renderers look again in turn.
  static inline void (*onMeshChanged)(GameObject& object) = nullptr;

  void OnEnable() override { Announce(); }
  void OnDisable() override { Announce(); }
  void OnDestroy() override { Announce(); }
  // Drivable surfaces go into the navigation mesh baked when a scene loads.
  bool navigationDrivable = false;

  static void Describe(TypeBuilder<MeshFilter>& b) {
    b.field("mesh", &MeshFilter::mesh).field("navigationDrivable", &MeshFilter::navigationDrivable);
  }

 private:
  void Announce() {
    if (onMeshChanged && gameObject()) onMeshChanged(*gameObject());
  }
  Mesh custom_;
  mutable std::string builtinName_;  // `mesh` as last looked up, and what it named
  mutable Mesh builtin_;
};

}  // namespace engine
