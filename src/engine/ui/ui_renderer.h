// The GPU side of the UI: draws a UiBatch. The GL implementation needs a
// current OpenGL 3.3 context (the renderer's overlay hook provides one).
#pragma once

#include <memory>

#include "engine/ui/ui_batch.h"

namespace engine {

class UiRenderer {
 public:
  virtual ~UiRenderer() = default;
  // Draws the batch over what is on screen (blended, no depth).
  virtual void Draw(const UiBatch& batch) = 0;
};

// The OpenGL 3.3 renderer; nullptr (and a log line) if its shaders do not build.
std::unique_ptr<UiRenderer> MakeGlUiRenderer();

}  // namespace engine
