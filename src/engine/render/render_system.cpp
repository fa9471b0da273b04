/*
 * Runs a frame from scene update to visibility callbacks. Render updates the records, culls them
 * for each camera into views_ and seen_, and, if there is a backend, turns the visible slots into
 * draw items and draws them before the callbacks run. cullStamp_ ties these steps together: a
 * record whose seenFrame or itemFrame equals it was seen, or given an item, in this pass.
 * ReadPixels goes through the same culling and drawing but skips the callbacks and restores the
 * statistics.
 */
#include "engine/render/render_system.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/gl_backend.h"
#include "engine/render/material.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"

namespace engine {

namespace {
// One shared instance that lives as long as the process, so draw items can point to it.
const Material& DefaultMaterial() {
  static const Material m;
  return m;
}
}  // namespace

RenderSystem::RenderSystem(Engine& engine, Window* window)
    : engine_(engine), window_(window), scene_(std::make_unique<RenderScene>(engine)) {
  if (!window_) return;
  window_->MakeCurrent();
  backend_ = std::make_unique<GlBackend>(textures_);
  if (!backend_->ok()) {
    Log::Error("Render: the GL renderer could not start; drawing nothing");
    // Without a backend the system takes the headless path: later calls test backend_, not
    // window_.
    backend_.reset();
  }
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::CountShadedFragments(bool on) {
  if (backend_) backend_->CountShadedFragments(on);
}

int RenderSystem::AddOverlay(Overlay overlay) {
  overlays_.emplace_back(nextOverlay_, std::move(overlay));
  // Ids count upwards and are not handed out again, so removing an overlay twice does nothing the
  // second time.
  return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const auto& o) { return o.first == id; });
}

void RenderSystem::CullCameras() {
  views_.clear();
  seen_.clear();
  // A new stamp makes every record unseen and without an item, with no pass over the records to
  // clear them. It is raised before its first use, so the 0 in a fresh record doesn't match.
  ++cullStamp_;
  for (Camera* cam : Camera::allCameras()) {
    // The camera list is not limited to this engine, so cameras of other engines are passed over.
    if (!cam->gameObject() || &cam->gameObject()->engine() != &engine_) continue;
    CameraView& v = views_.emplace_back();
    v.camera = cam;
    v.view = cam->worldToCameraMatrix();
    v.projection = cam->projectionMatrix();
    v.viewProjection = v.projection * v.view;
    v.frustum = Frustum::FromViewProjection(v.viewProjection);
    v.position = cam->gameObject()->position();
    float cull[32];
    for (int l = 0; l < 32; ++l) cull[l] = cam->CullDistanceFor(l);
    const bool drawn = backend_ != nullptr;  // headless, only the visibility callbacks need the pass
    scene_->Cull(v.frustum, v.position, cam->cullingMask, cull, [&](uint32_t slot) {
      if (drawn) v.visible.push_back(slot);
      RenderScene::Record& r = scene_->record(slot);
      // A record seen by three cameras stands in three visible lists but only once in seen_, which
      // keeps the visibility count and the callbacks to one per renderer.
      if (r.seenFrame == cullStamp_) return;
      r.seenFrame = cullStamp_;
      seen_.push_back(slot);
    });
  }
}

// Gives the slot's index in items_, making the item on first request in a pass, so cameras and
// shadow maps share it. The item points into the record, so records_ must not grow or be refreshed
// while items are in use.
uint32_t RenderSystem::ItemFor(uint32_t slot) {
  RenderScene::Record& r = scene_->record(slot);
  if (r.itemFrame == cullStamp_) return r.item;
  r.itemFrame = cullStamp_;
  r.item = uint32_t(items_.size());
  // Materials are read as they are now: they are values a game edits in place.
  const auto& materials = r.renderer->sharedMaterials;
  items_.push_back(DrawItem{r.renderer, &r.mesh, materials.empty() ? &DefaultMaterial() : &materials.front(),
                            r.model, r.box, r.object->layer, r.seenFrame == cullStamp_});
  return r.item;
}

void RenderSystem::BuildItems() {
  items_.clear();
  for (CameraView& v : views_)
    for (uint32_t& i : v.visible) i = ItemFor(i);
  stillCasters_.clear();
  movingCasters_.clear();
  shadow_ = shadowPlanner_.Plan(views_, scene_->stillVersion(), backend_->HasStillShadowMap());
  if (!shadow_.on) return;
  float unlimited[32];
  std::fill(std::begin(unlimited), std::end(unlimited), std::numeric_limits<float>::infinity());
  // Casters are culled by the shadow box alone: infinity squared is still infinity, so no layer's
  // distance limit rejects one. Those that no camera saw get their item here, with the seen flag
  // false.
  auto cull = [&](const ShadowBox& box, RenderScene::Part part, std::vector<uint32_t>& casters) {
    scene_->Cull(
        box.planes, box.center, shadow_.cullingMask, unlimited,
        [&](uint32_t slot) { casters.push_back(slot); }, part);
    for (uint32_t& i : casters) i = ItemFor(i);
  };
  // The planner decides from stillVersion and the backend's kept map whether the still casters are
  // needed; otherwise their list stays empty.
  if (shadow_.redrawStill) cull(shadow_.still, RenderScene::Part::Still, stillCasters_);
  cull(shadow_.moving, RenderScene::Part::Moving, movingCasters_);
}

void RenderSystem::Draw() {
  int w = Screen::width(), h = Screen::height();
  window_->MakeCurrent();
  window_->DrawableSize(w, h);
  Screen::SetSize(w, h);
  bool screenDrawn = false;
  if (timeShadowPass_) {
    backend_->Finish();
    const auto start = std::chrono::steady_clock::now();
    backend_->DrawShadowMaps(shadow_, items_, stillCasters_, movingCasters_, stats_);
    backend_->Finish();
    stats_.shadowMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  } else {
    backend_->DrawShadowMaps(shadow_, items_, stillCasters_, movingCasters_, stats_);
  }
  for (const CameraView& v : views_) {
    backend_->DrawView(engine_, v, items_, w, h, stats_);
    // A camera with a target texture leaves the screen untouched. If no camera drew to it, the
    // clear below keeps the overlays from landing on old contents.
    screenDrawn = screenDrawn || !v.camera->targetTexture;
  }
  if (!screenDrawn) backend_->ClearScreen(w, h);
  // The list is copied: an overlay may add or remove overlays.
  auto overlays = overlays_;
  for (auto& [id, overlay] : overlays) {
    backend_->BeginOverlay(w, h);
    overlay(w, h);
  }
}

void RenderSystem::DispatchVisibility() {
  // Callbacks may switch objects off or destroy them: collect first, then call through handles.
  std::vector<std::pair<Ref<Renderer>, bool>> changed;
  for (uint32_t slot : wasSeen_) {
    const RenderScene::Record& r = scene_->record(slot);
    // A slot in wasSeen_ may have been freed since, or reused by a renderer that was never
    // reported visible; both are skipped.
    if (!r.renderer || r.seenFrame == cullStamp_ || !r.renderer->visible_) continue;
    r.renderer->visible_ = false;
    changed.emplace_back(r.renderer, false);
  }
  for (uint32_t slot : seen_) {
    Renderer* r = scene_->record(slot).renderer;
    if (r->visible_) continue;
    r->visible_ = true;
    changed.emplace_back(r, true);
  }
  // Becomes the baseline for the next dispatch; the old list left in seen_ is cleared by the next
  // culling pass.
  wasSeen_.swap(seen_);
  if (changed.empty()) return;
  std::vector<Ref<Component>> targets;
  for (auto& [ref, visible] : changed) {
    Renderer* r = ref.get();
    if (!r || !r->gameObject() || !r->gameObject()->activeInHierarchy()) continue;
    targets.clear();
    // Copied as references because a callback may add or remove components while the loop runs.
    for (auto& c : r->gameObject()->components()) targets.emplace_back(c.get());
    for (auto& t : targets) {
      Component* c = t.get();
      // Tested just before each call, since an earlier callback may have destroyed or disabled
      // this component.
      if (!c || !c->isActiveAndEnabled()) continue;
      if (visible)
        c->OnBecameVisible();
      else
        c->OnBecameInvisible();
    }
  }
}

void RenderSystem::Render() {
  stats_ = RenderStats{};
  scene_->Update(++frame_);
  CullCameras();
  stats_.cameras = int(views_.size());
  stats_.renderers = int(scene_->size());
  stats_.visibleRenderers = int(seen_.size());
  stats_.indexedRenderers = int(scene_->treeSize());
  if (backend_) {
    BuildItems();
    Draw();
    if (autoSwap_) window_->Swap();
  }
  DispatchVisibility();
  items_.clear();  // holds raw pointers: never kept past the frame
  views_.clear();
}

void RenderSystem::EndFrame() {
  if (!backend_) return;
  textures_.EndFrame();
  // The countdown starts at 0, so the first call sweeps, and after that every 120th.
  if (--sweepCountdown_ <= 0) {
    backend_->Sweep();
    sweepCountdown_ = 120;
  }
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!backend_) {
    Log::Error("Render: no window, nothing to read back (headless)");
    return false;
  }
  RenderStats saved = stats_;
  // Uses the current frame number without raising it, so a read back doesn't age records towards
  // the tree.
  scene_->Update(frame_);
  CullCameras();
  BuildItems();
  Draw();
  window_->DrawableSize(width, height);
  backend_->ReadScreen(width, height, rgba);
  items_.clear();
  views_.clear();
  stats_ = saved;
  return true;
}

bool RenderSystem::Screenshot(const std::filesystem::path& path) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!backend_) {
    Log::Error("Render: screenshot '" + path.string() + "' not taken: no window (headless)");
    return false;
  }
  if (!ReadPixels(rgba, w, h)) return false;
  // The last argument is the row length in bytes, four per pixel: 3200 for a width of 800.
  if (!stbi_write_png(path.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::Error("Render: cannot write screenshot '" + path.string() + "'");
    return false;
  }
  Log::Info("Render: screenshot saved to '" + path.string() + "'");
  return true;
}

bool Renderer::Screenshot(const std::filesystem::path& path) {
  RenderSystem* rs = Engine::HasCurrent() ? Engine::Current().GetSystem<RenderSystem>() : nullptr;
  if (!rs) {
    Log::Error("Render: screenshot '" + path.string() + "' not taken: no render system");
    return false;
  }
  return rs->Screenshot(path);
}

}  // namespace engine
