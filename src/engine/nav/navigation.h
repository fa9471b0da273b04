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
  // A mesh made by the scene's own code (a city's cached tiles) replaces the current one. Adopted
  // while a scene is being built, it also stands in for that scene's own bake.
  void Adopt(NavMesh mesh);
  void FrameStart() override { adopted_ = false; }

  explicit Navigation(Engine& engine) : engine_(engine) {}

 private:
  Engine& engine_;
  NavMesh mesh_;
  NavBakeSettings settings_;
  bool adopted_ = false;
};

}  // namespace engine
