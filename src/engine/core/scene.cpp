// Scenes by build index: unloading destroys every object that does not persist
// across loads; loading builds the scene file, then the scene's code.
#include <algorithm>

#include "engine/core/engine_impl.h"
#include "engine/core/log.h"

namespace engine {

void Engine::RegisterScene(SceneInfo scene) { impl_->scenes[scene.buildIndex] = std::move(scene); }

bool Engine::IsSceneRegistered(int buildIndex) const { return impl_->scenes.count(buildIndex) > 0; }

bool Engine::LoadScene(int buildIndex, std::string* error) {
  if (!IsSceneRegistered(buildIndex)) {
    std::string msg = "Scene with build index " + std::to_string(buildIndex) + " is not in the build";
    Log::Error(msg);
    if (error) *error = msg;
    return false;
  }
  if (inFrame_) {
    impl_->pendingScene = buildIndex;
    return true;
  }
  UnloadScene();
  return BuildScene(buildIndex, error);
}

void Engine::UnloadScene() {
  for (size_t i = 0; i < impl_->objects.size(); ++i)  // OnDestroy may add objects
    if (auto& o = impl_->objects[i]; o && !o->parent_ && o->scene_ != -1) DestroyNow(o.get());
  Compact();
}

bool Engine::BuildScene(int buildIndex, std::string* error) {
  const SceneInfo& info = impl_->scenes.at(buildIndex);
  activeScene_ = buildIndex;
  bool ok = true;
  if (!info.file.empty()) ok = LoadObjects(info.file, error);
  if (info.build) info.build(*this);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneLoaded(buildIndex);
  Log::Info("Loaded scene " + std::to_string(buildIndex) + (info.name.empty() ? "" : " (" + info.name + ")"));
  return ok;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!IsSceneRegistered(buildIndex)) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build");
    op->failed = op->isDone = true;
    return op;
  }
  impl_->asyncLoads.push_back({buildIndex, op, 0});
  return op;
}

// An asynchronous load shows progress over a few frames, then swaps scenes at the end of a frame.
void Engine::UpdateAsyncLoads() {
  if (impl_->asyncLoads.empty()) return;
  PendingAsyncLoad& load = impl_->asyncLoads.front();
  constexpr int kSteps = 9;  // frames of visible progress before the swap
  if (load.framesWaited < kSteps) {
    ++load.framesWaited;
    load.op->progress = 0.9f * static_cast<float>(load.framesWaited) / kSteps;
    return;
  }
  if (!load.op->allowSceneActivation) return;
  auto op = load.op;
  int index = load.buildIndex;
  impl_->asyncLoads.erase(impl_->asyncLoads.begin());
  impl_->pendingScene = index;
  op->progress = 1.f;
  op->isDone = true;
}

}  // namespace engine

namespace engine {
void Engine::SetContentRoot(std::filesystem::path root) {
  contentRoot_ = std::move(root);
  impl_->templates.clear();
}
}  // namespace engine
