/*
 * Tracks the objects of one build by handle, so any destroyed in the meantime resolve to nullptr
 * and are skipped.
 */
#include "engine/core/object_build.h"

#include "engine/core/engine.h"
#include "engine/core/loader_access.h"

namespace engine {

ObjectBuild::~ObjectBuild() {
  if (!done_) Abandon();
}

GameObject* ObjectBuild::Create(std::string name, GameObject* parent) {
  GameObject* g = engine_.CreateObject(std::move(name), parent);
  LoaderAccess::SetBuilding(g, true);
  handles_.push_back(g->handle());
  set_.insert(g);
  return g;
}

void ObjectBuild::SetActiveSelf(GameObject* g, bool active) { LoaderAccess::SetActiveSelf(g, active); }

void ObjectBuild::Finish() {
  done_ = true;
  // A separate pass clears the building mark everywhere first, so no tree is refreshed while some
  // of its objects still carry it.
  for (Handle h : handles_)
    if (auto g = static_cast<GameObject*>(Object::Resolve(h))) LoaderAccess::SetBuilding(g, false);
  for (Handle h : handles_)
    if (auto g = static_cast<GameObject*>(Object::Resolve(h)); g && (!g->parent() || !Contains(g->parent())))
      LoaderAccess::Refresh(engine_, g);
}

void ObjectBuild::Abandon() {
  done_ = true;
  // Destroys only the tops, meaning objects whose parent is not part of this build; their
  // descendants go with them.
  for (Handle h : handles_)
    if (auto g = static_cast<GameObject*>(Object::Resolve(h)); g && (!g->parent() || !Contains(g->parent())))
      engine_.DestroyImmediate(g);
}

}  // namespace engine
