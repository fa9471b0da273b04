// The scene's navigation mesh: baked from every MeshFilter marked
// navigationDrivable each time a scene loads, and queried through Get().
#pragma once

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class Navigation : public System {
 public:
  // The engine's navigation (added on first use).
  static Navigation& Get(Engine& engine);
  const NavMesh& mesh() const { return mesh_; }
  NavBakeSettings& settings() { return settings_; }

  // Bakes the loaded scene's drivable meshes now (scene loads do it on their own).
  void Rebuild(Engine& engine);
  void SceneLoaded(int buildIndex) override;

  explicit Navigation(Engine& engine) : engine_(engine) {}

 private:
  Engine& engine_;
  NavMesh mesh_;
  NavBakeSettings settings_;
};

}  // namespace engine
