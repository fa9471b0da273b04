// The scene's navigation mesh: baked from every MeshFilter marked navigationDrivable of the
// scene as loaded, and queried through Get(). The bake waits for the scene's first use of the
// mesh (on the main thread), so a scene that never drives on it (the title screen, the menu)
// never pays for it.
#pragma once

#include <functional>

#include "engine/core/engine.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class Navigation : public System {
 public:
  // The engine's navigation (added on first use).
  static Navigation& Get(Engine& engine);
  // The mesh; bakes the loaded scene's drivable meshes first if that is still to be done.
  const NavMesh& mesh();
  NavBakeSettings& settings() { return settings_; }

  // Bakes the loaded scene's drivable meshes now (scene loads do it on their own).
  void Rebuild(Engine& engine);
  void SceneLoaded(int buildIndex) override;
  // A mesh made by the scene's own code (a city's cached tiles) replaces the current one. Adopted
  // while a scene is being built, it also stands in for that scene's own bake.
  void Adopt(NavMesh mesh);
  // The same for a mesh still being made (on another thread): `finish` runs at the first use of the
  // mesh and gives it, waiting for what is left, so nothing waits for it before a query needs it.
  void AdoptLater(std::function<NavMesh()> finish);
  // Whether the loaded scene's bake, or a mesh adopted later, still waits for a first use.
  bool bakePending() const { return pending_ || finish_ != nullptr; }
  void FrameStart() override { adopted_ = false; }

  explicit Navigation(Engine& engine) : engine_(engine) {}

 private:
  Engine& engine_;
  NavMesh mesh_;
  NavBakeSettings settings_;
  std::function<NavMesh()> finish_;  // see AdoptLater
  bool adopted_ = false;
  bool pending_ = false;
};

}  // namespace engine
