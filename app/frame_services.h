// Services the app hooks into the frame: the store commit and download delivery.
#pragma once

#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/store/store.h"

namespace app {

// Finished downloads reach their callers on the main thread at the start of each frame.
class HttpPump : public engine::System {
 public:
  void FrameStart() override { engine::Http::Pump(); }
};

// Commits the store's pending writes once per frame, at the end of the frame.
class StoreCommit : public engine::System {
 public:
  explicit StoreCommit(engine::Store& store) : store_(store) {}
  void EndFrame() override { store_.Commit(); }

 private:
  engine::Store& store_;
};

}  // namespace app
