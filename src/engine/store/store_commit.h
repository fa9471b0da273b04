// The per-frame store commit: the store's pending writes reach the disk together once a frame, at
// the end of it (the engine's EndFrame phase). The game adds it beside the store it opens; tests
// of game components add it the same way to see what the game would save.
#pragma once

#include "engine/core/engine.h"
#include "engine/store/store.h"

namespace engine {

class StoreCommit : public System {
 public:
  explicit StoreCommit(Store& store) : store_(store) {}
  void EndFrame() override { store_.Commit(); }

 private:
  Store& store_;
};

}  // namespace engine
