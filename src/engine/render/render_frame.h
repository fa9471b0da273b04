// What one rendered frame works from (internal to the render module): every renderer
// of the engine with its world pose, and every camera with the renderers it sees.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/render/culling.h"

namespace engine {

class Camera;
class Renderer;
struct Material;

struct DrawItem {
  Renderer* renderer = nullptr;
  const Mesh* mesh = nullptr;  // the renderer's own (good for this frame); null when it draws nothing
  const Material* material = nullptr;
  Mat4 model{1};
  Aabb box;
  int layer = 0;
  bool visible = false;  // seen by some camera this frame
};

struct CameraView {
  Camera* camera = nullptr;
  Mat4 view{1}, projection{1}, viewProjection{1};
  Frustum frustum;
  Vec3 position{0};
  std::vector<uint32_t> visible;  // indices into the frame's items
};

}  // namespace engine
