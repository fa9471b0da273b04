// RenderSystem: the 3D pass of each frame (engine phase "systems' Render").
//   1. every renderer of the engine gets its world pose and box;
//   2. each enabled camera culls them by culling mask, per-layer distance and frustum;
//   3. with a window: each camera draws its renderers (instanced by mesh and texture)
//      and the particles, then the overlays (the UI) draw, then the window swaps;
//   4. renderers whose visibility changed tell their object's components
//      (OnBecameVisible / OnBecameInvisible), once per frame, window or not.
// Without a window (headless) steps 1, 2 and 4 run the same and nothing is drawn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_stats.h"
#include "engine/render/texture_cache.h"

namespace engine {

class GlBackend;
class Window;

class RenderSystem : public System {
 public:
  using Overlay = std::function<void(int width, int height)>;

  // `window` may be null (headless); it is not owned and must outlive the system.
  explicit RenderSystem(Engine& engine, Window* window = nullptr);
  ~RenderSystem() override;

  void Render() override;
  void EndFrame() override;

  bool headless() const { return backend_ == nullptr; }
  Window* window() const { return window_; }
  const RenderStats& stats() const { return stats_; }
  // Overlays (the UI) report the draw calls they make so the frame's count is complete.
  void AddDrawCalls(int n) { stats_.drawCalls += n; }

  // Called after the 3D pass every drawn frame with the GL context current, the screen
  // bound, depth test and culling off and alpha blending on. Returns an id for RemoveOverlay.
  int AddOverlay(Overlay overlay);
  void RemoveOverlay(int id);

  // Swap after each frame (default). Off: the caller swaps (Window::Swap).
  void SetAutoSwap(bool on) { autoSwap_ = on; }

  // Draws the current scene now (no visibility callbacks) and reads the screen back:
  // RGBA8 rows top to bottom. False (and a log line) headless.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // Same, written as a PNG file. False with a log line when headless or the file cannot be written.
  bool Screenshot(const std::filesystem::path& path);

  // GPU copies of pixel buffers (UI images use it too).
  TextureCache& textures() { return textures_; }

 private:
  void BuildItems();
  void CullCameras();
  void Draw();
  void DispatchVisibility();

  Engine& engine_;
  Window* window_;
  TextureCache textures_;
  std::unique_ptr<GlBackend> backend_;
  std::vector<DrawItem> items_;
  std::vector<CameraView> views_;
  std::vector<std::pair<int, Overlay>> overlays_;
  int nextOverlay_ = 1;
  bool autoSwap_ = true;
  int sweepCountdown_ = 0;
  RenderStats stats_;
};

}  // namespace engine
