// ObjectBuild: object trees made by code the way the loader makes a file's. The objects it creates
// run no callback until Finish, which wakes each new tree parent-first once all of them exist
// (so fields that reference objects made later can be set in between); Abandon, or a build that
// goes out of scope unfinished, removes them all.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Engine;
class GameObject;

class ObjectBuild {
 public:
  explicit ObjectBuild(Engine& engine) : engine_(engine) {}
  ~ObjectBuild();
  ObjectBuild(const ObjectBuild&) = delete;
  ObjectBuild& operator=(const ObjectBuild&) = delete;

  // A new object under `parent` (nullptr: a root), switched off from callbacks until Finish.
  GameObject* Create(std::string name, GameObject* parent);
  // Sets the object's own active flag without waking anything: Finish applies it.
  static void SetActiveSelf(GameObject* g, bool active);
  size_t size() const { return handles_.size(); }
  bool Contains(GameObject* g) const { return set_.count(g) > 0; }

  // Lets every object made run its callbacks: Awake and OnEnable where active, parent-first.
  void Finish();
  // Destroys at once every object made.
  void Abandon();

 private:
  Engine& engine_;
  std::vector<Handle> handles_;
  std::unordered_set<GameObject*> set_;  // the handles as a set, so finishing a big tree stays linear
  bool done_ = false;
};

}  // namespace engine
