// Internal state of the Engine, shared by its .cpp files only.
#pragma once

#include <map>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_info.h"

namespace engine {

struct InvokeSlot {
  Handle owner;
  const OpInfo* op = nullptr;
  std::string name;
  double due = 0;
  float rate = 0;
  bool repeating = false;
  bool live = false;
  bool fellBehind = false;  // logged once that frames could not keep up with its rate
  uint32_t generation = 0;
  long long firedFrame = -1;  // the frame of the calls counted in firedCount
  int firedCount = 0;
};

struct InvokeEntry {
  double due;
  uint64_t seq;
  unsigned slot;
  uint32_t generation;
  bool operator>(const InvokeEntry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
};

struct RoutineSlot {
  RoutineId id = 0;
  Handle owner;
  Routine::handle_type h;
  bool dead = false;
  int busy = 0;  // frames of this routine (or its tests) executing now
};

struct PendingAsyncLoad {
  int buildIndex;
  std::shared_ptr<AsyncOperation> op;
  int framesWaited = 0;
};

struct Engine::Impl {
  std::vector<std::unique_ptr<GameObject>> objects;  // creation order; null holes until compaction
  size_t objectHoles = 0;
  // Enabled and active components that have a FixedUpdate, Update, LateUpdate; null holes until compaction.
  std::vector<Component*> live[kUpdateListCount];
  size_t liveHoles[kUpdateListCount] = {};
  std::vector<Handle> pendingStart;  // handles: a Start may destroy the others
  std::vector<Handle> destroyObjects;
  std::vector<Handle> destroyComponents;
  // Watched objects that moved (GameObject::WatchMoves), a list per MoveWatcher.
  std::vector<Handle> moved[kMoveWatcherCount];
  bool movedOverflow[kMoveWatcherCount] = {};

  std::vector<InvokeSlot> invokeSlots{1};  // slot 0 unused
  std::vector<unsigned> freeInvokeSlots;
  std::priority_queue<InvokeEntry, std::vector<InvokeEntry>, std::greater<>> invokeQueue;
  uint64_t invokeSeq = 0;
  size_t liveInvokes = 0;

  std::vector<RoutineSlot> routines;
  RoutineId nextRoutineId = 1;

  std::map<int, SceneInfo> scenes;
  int pendingScene = -1;
  std::shared_ptr<AsyncOperation> pendingSceneOp;  // the asynchronous load behind pendingScene, if any
  std::vector<PendingAsyncLoad> asyncLoads;
  std::unordered_map<std::string, Template> templates;
};

}  // namespace engine
