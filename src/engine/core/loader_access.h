// Internal to the engine's core: what the builders of object trees (the loader, ObjectBuild) may
// change that game code may not.
#pragma once

#include "engine/core/engine.h"

namespace engine {

struct LoaderAccess {
  static void SetBuilding(GameObject* g, bool b) { g->building_ = b; }
  static void SetActiveSelf(GameObject* g, bool b) { g->activeSelf_ = b; }
  static void SetEnabledFlag(Component* c, bool b) { c->enabled_ = b; }
  static void Refresh(Engine& e, GameObject* g) { e.RefreshHierarchy(g); }
};

}  // namespace engine
