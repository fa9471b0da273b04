// Delivers finished downloads on the main thread at the start of every frame, so
// callbacks and routines waiting on a request see it done in the frame it arrived.
#pragma once

#include "engine/core/engine.h"
#include "engine/net/http.h"

namespace engine {

class HttpSystem : public System {
 public:
  void FrameStart() override { Http::Pump(); }
};

}  // namespace engine
