// Scenes by build index: unloading destroys every object that does not persist
// across loads; loading builds the scene file, then the scene's code.
#include <algorithm>

#include "engine/core/engine_impl.h"
#include "engine/core/log.h"

namespace engine {

void Engine::RegisterScene(SceneInfo scene) { impl_->scenes[scene.buildIndex] = std::move(scene); }

bool Engine::IsSceneRegistered(int buildIndex) const { return impl_->scenes.count(buildIndex) > 0; }

namespace {
std::string NotInBuild(int buildIndex) {
  return "Scene with build index " + std::to_string(buildIndex) + " is not in the build";
}
}  // namespace

int Engine::SceneIndex(std::string_view name) const {
  for (const auto& [index, info] : impl_->scenes)
    if (!name.empty() && info.name == name) return index;
  return -1;
}

// A name that is empty or not in the build is an error naming it.
static bool Fail(const std::string& msg, std::string* error) {
  Log::Error(msg);
  if (error) *error = msg;
  return false;
}

bool Engine::LoadScene(std::string_view name, std::string* error) {
  if (name.empty()) return Fail("Cannot load a scene without a name", error);
  int index = SceneIndex(name);
  if (index < 0) return Fail("Scene '" + std::string(name) + "' is not in the build", error);
  return LoadScene(index, error);
}

bool Engine::LoadScene(int buildIndex, std::string* error) {
  if (!IsSceneRegistered(buildIndex)) return Fail(NotInBuild(buildIndex), error);
  if (deferring()) {
    if (impl_->pendingSceneOp) FinishAsync(*impl_->pendingSceneOp, false);  // overtaken by this load
    impl_->pendingScene = buildIndex;
    impl_->pendingSceneOp.reset();
    return true;
  }
  DeferScope scope(*this);  // what the new scene's callbacks destroy or load waits for the build
  return BuildScene(buildIndex, error);
}

void Engine::FinishAsync(AsyncOperation& op, bool ok) {
  op.progress = 1.f;
  op.failed = !ok;
  op.isDone = true;
}

void Engine::RunPendingSceneLoad() {
  int index = std::exchange(impl_->pendingScene, -1);
  auto op = std::move(impl_->pendingSceneOp);
  impl_->pendingSceneOp.reset();
  bool ok = LoadScene(index);
  if (op) FinishAsync(*op, ok);
}

void Engine::UnloadScene() {
  // Objects still being built belong to the scene that replaces this one.
  for (size_t i = 0; i < impl_->objects.size(); ++i)  // OnDestroy may add objects
    if (auto& o = impl_->objects[i]; o && !o->parent_ && o->scene_ != -1 && !o->building_)
      DestroyNow(o.get());
  Compact();
}

// The new scene's file is built, switched off from callbacks, before the old scene goes: a file
// that fails leaves the old scene as it was. Then the old scene is unloaded, the new one wakes,
// and the scene's code completes it.
bool Engine::BuildScene(int buildIndex, std::string* error) {
  const SceneInfo& info = impl_->scenes.at(buildIndex);
  const std::string shown = std::to_string(buildIndex) + (info.name.empty() ? "" : " (" + info.name + ")");
  const int previous = activeScene_;
  activeScene_ = buildIndex;
  bool unloaded = false;
  auto unload = [&] {
    if (!std::exchange(unloaded, true)) UnloadScene();
  };
  if (!info.file.empty()) {
    std::string why;
    if (!BuildObjects(info.file, &why, unload)) {
      activeScene_ = previous;
      return Fail("Scene " + shown + " was not loaded (the current scene stays): " + why, error);
    }
  }
  unload();
  if (info.build) info.build(*this);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SceneLoaded(buildIndex);
  Log::Info("Loaded scene " + shown);
  return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
  int index = SceneIndex(name);
  if (index >= 0) return LoadSceneAsync(index);
  Fail(name.empty() ? "Cannot load a scene without a name"
                    : "Scene '" + std::string(name) + "' is not in the build",
       nullptr);
  auto op = std::make_shared<AsyncOperation>();
  op->failed = op->isDone = true;
  return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  if (!IsSceneRegistered(buildIndex)) {
    Log::Error(NotInBuild(buildIndex));
    op->failed = op->isDone = true;
    return op;
  }
  impl_->asyncLoads.push_back({buildIndex, op, 0});
  return op;
}

// An asynchronous load shows progress over a few frames, then swaps scenes at the end of a frame;
// it is done (or failed) once the swap has run.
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
  if (impl_->pendingSceneOp) FinishAsync(*impl_->pendingSceneOp, false);
  impl_->pendingScene = index;
  impl_->pendingSceneOp = op;
}

}  // namespace engine

namespace engine {
void Engine::SetContentRoot(std::filesystem::path root) {
  contentRoot_ = std::move(root);
  impl_->templates.clear();
}
}  // namespace engine
