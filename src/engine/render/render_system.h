// RenderSystem: the 3D pass of each frame (engine phase "systems' Render").
//   1. the records of the engine's renderers catch up with what changed (render_scene.h):
//      only renderers that moved, switched or changed mesh are looked at again;
//   2. each enabled camera culls them by frustum, culling mask and per-layer distance,
//      walking the tree of still records and testing the moving ones;
//   3. with a window: draw items are made for what the cameras see and for the shadow
//      casters, the shadow map is drawn, each camera draws its renderers (instanced by mesh
//      and texture) and the particles, then the overlays (the UI), then the window swaps. The
//      still casters' shadow map is kept between frames (shadow_view.h);
//   4. renderers whose visibility changed tell their object's components
//      (OnBecameVisible / OnBecameInvisible), once per frame, window or not.
// Without a window (headless) steps 1, 2 and 4 run the same and no draw item is made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_stats.h"
#include "engine/render/shadow_view.h"
#include "engine/render/texture_cache.h"

namespace engine {

class GlBackend;
class RenderScene;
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

  // Benchmarks: waits for the GL before and after the shadow pass to time it alone
  // (stats().shadowMilliseconds). Off by default: the waits cost frame time.
  void TimeShadowPass(bool on) { timeShadowPass_ = on; }
  // Benchmarks and tests: counts stats().shadedFragments, waiting for the GL after each view.
  void CountShadedFragments(bool on);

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
  void CullCameras();
  uint32_t ItemFor(uint32_t slot);
  void BuildItems();
  void Draw();
  void DispatchVisibility();

  Engine& engine_;
  Window* window_;
  TextureCache textures_;
  std::unique_ptr<GlBackend> backend_;
  std::unique_ptr<RenderScene> scene_;
  uint64_t frame_ = 0;
  uint32_t cullStamp_ = 0;         // one per culling pass: marks the records it saw
  std::vector<uint32_t> seen_;     // records seen by this pass, once each
  std::vector<uint32_t> wasSeen_;  // records seen in the last frame's visibility dispatch
  std::vector<DrawItem> items_;    // drawn frames only: what the views and the shadow map use
  std::vector<CameraView> views_;  // their lists hold records while culling, items once built
  ShadowPlanner shadowPlanner_;
  ShadowView shadow_;
  std::vector<uint32_t> stillCasters_;   // drawn frames that draw the still shadow map again
  std::vector<uint32_t> movingCasters_;  // every drawn frame
  std::vector<std::pair<int, Overlay>> overlays_;
  int nextOverlay_ = 1;
  bool autoSwap_ = true;
  bool timeShadowPass_ = false;
  int sweepCountdown_ = 0;
  RenderStats stats_;
};

}  // namespace engine
