// Commits the store's pending writes once per frame, at the end of the frame.
#pragma once

#include "engine/core/engine.h"
#include "engine/store/store.h"

namespace app {

class StoreCommit : public engine::System {
 public:
  explicit StoreCommit(engine::Store& store) : store_(store) {}
  void EndFrame() override { store_.Commit(); }

 private:
  engine::Store& store_;
};

}  // namespace app
