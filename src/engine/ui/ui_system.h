// UiSystem: lays out every Canvas tree, routes pointer presses to Buttons and
// turns the visible widgets into one batch of textured triangles.
//
//   engine.AddSystem<InputSystem>();   // first: the UI reads this frame's pointer presses
//   auto* ui = engine.AddSystem<UiSystem>(1280, 720);
//   render->AddOverlay([ui, render](int w, int h) { render->AddDrawCalls(ui->DrawOverlay(w, h)); });
//
// Headless the same happens minus the drawing: hit-testing, clicks and layout
// results (UiRect::layoutSize/layoutCenter) behave exactly as on screen.
// Screen positions are window pixels with the origin at the bottom-left.
//
// Safe area: ReservedArea objects (advert banners, cross-promotion boxes) each take a strip
// of the screen from its nearer edge, bottom or top, through their far side. The game's own
// boxes sit where their anchors say on the whole screen, or just clear of the adverts' strip
// when an advert is there. Every canvas with `safeArea` lays out inside the rest with the
// height in canvas units it has on the whole screen (drawn smaller), so the design keeps its
// spacing. Each top-level object of such a canvas (a panel) whose content still does not fit
// is shrunk about its centre and moved in as a whole; what merely fills the area (a panel's
// backdrop) stays as it is.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_batch.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

class UiRect;

// A rectangle in screen pixels (origin bottom-left).
struct ScreenBox {
  Vec2 min{0}, max{0};
  Vec2 size() const { return max - min; }
  bool Meets(const ScreenBox& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
};

class UiSystem : public System {
 public:
  explicit UiSystem(int screenWidth = 1280, int screenHeight = 720);
  ~UiSystem() override;

  // The UI system of an engine, or nullptr.
  static UiSystem* Of(Engine& engine) { return engine.GetSystem<UiSystem>(); }

  void SetScreenSize(int width, int height);  // pixels; DrawOverlay keeps it in step with the window
  Vec2 screenSize() const { return {float(width_), float(height_)}; }
  // Canvas units to pixels, and screen pixels to the canvas's own units (y up).
  float CanvasScale(const Canvas& canvas) const;
  Vec2 CanvasToScreen(const Canvas& canvas, Vec2 canvasPoint) const;

  // --- pointer -------------------------------------------------------------------
  // Handles this frame's pointer presses from Input (mouse and touch).
  void FrameStart() override;
  // Presses from code: down on the top-most button under the point; up runs the pressed
  // button's onPointerUp, and its click when released over it.
  void PointerDown(int pointerId, Vec2 screen);
  void PointerUp(int pointerId, Vec2 screen);
  void Tap(Vec2 screen) { PointerDown(kCodePointer, screen), PointerUp(kCodePointer, screen); }
  static constexpr int kCodePointer = 1000;  // pointer id of Tap, apart from mouse (0) and fingers
  // What a press at `screen` reaches: the top-most active raycast target...
  GameObject* HitAt(Vec2 screen);
  // ...and the interactable Button on it or above it (nullptr when none or not interactable).
  Button* ButtonAt(Vec2 screen);

  // --- drawing -----------------------------------------------------------------------
  // Recomputes every rectangle (press handling and BuildBatch call it).
  void Layout();
  // Layout plus the frame's triangles; the batch stays valid until the next call.
  const UiBatch& BuildBatch();
  // Builds and draws the frame with GL; only from the renderer's overlay hook (context current).
  // Returns the draw calls it made (for RenderSystem::AddDrawCalls).
  int DrawOverlay(int width, int height);
  // Number of objects laid out in the last Layout (for benchmarks).
  size_t nodeCount() const { return nodes_.size(); }

  // --- safe area (results of the last Layout) -----------------------------------------
  ScreenBox safeArea() const { return safe_; }
  const std::vector<ScreenBox>& reserved() const { return reserved_; }
  // Where `object` was drawn in the last Layout (its axis-aligned bounds), or false when it
  // was not laid out (inactive, or under a switched-off canvas).
  bool ScreenBoxOf(const GameObject* object, ScreenBox& box) const;

 private:
  struct Affine {  // p' = o + x * p.x + y * p.y
    Vec2 x{1, 0}, y{0, 1}, o{0, 0};
    Vec2 Apply(Vec2 p) const { return o + x * p.x + y * p.y; }
  };
  struct Node {
    GameObject* object;
    Affine world;   // local units to screen pixels
    Vec2 min, max;  // local rectangle
    float scale;    // of its canvas
    bool hitTarget;
    bool reserved = false;  // a ReservedArea or inside one
    bool content = false;   // draws or takes presses
    UiRect* rect = nullptr;
    ScreenBox Bounds() const;
  };
  static Node RootNode(GameObject* canvasObject, ScreenBox area, float scale);
  ScreenBox ReservedBox(GameObject* g, const Canvas& canvas, const ScreenBox& area) const;
  void FindReserved();
  void LayoutCanvas(Canvas& canvas);
  void FitInSafeArea(size_t firstNode);
  void Visit(GameObject* g, const Node& parent, bool isRoot);
  const Node* NodeAt(Vec2 screen);
  const PixelImage* Sprite(const class Image& image);
  void EmitNode(const Node& n);

  int width_, height_;
  std::vector<Node> nodes_;
  std::vector<Canvas*> canvases_;
  ScreenBox safe_;
  ScreenBox advertSafe_;  // the screen minus the adverts' own strips
  std::vector<ScreenBox> reserved_;
  std::vector<const GameObject*> raised_;  // the game's reserved boxes moved clear of an advert
  // While a safe canvas lays out: the roots its reserved boxes are placed against.
  const Node* screenRoot_ = nullptr;
  const Node* raisedRoot_ = nullptr;
  float layoutUnit_ = 1;  // the canvas's own scale: layoutCenter is screen pixels over it
  long long lastSerial_ = -1;
  std::map<int, Ref<Button>> pressed_;
  UiBatch batch_;
  std::unique_ptr<UiRenderer> renderer_;
  bool rendererFailed_ = false;
  std::unordered_map<std::string, std::shared_ptr<const PixelImage>> sprites_;
  const PixelImage* lastAtlas_ = nullptr;  // atlas of the last draw, for flat quads
  Vec2 lastAtlasWhite_{0};
};

}  // namespace engine
