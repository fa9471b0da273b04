/*
 * Lays the canvases out into a flat list of nodes in painting order, then hit-tests and draws from
 * that list. Layout sorts the root canvases, finds the reserved boxes and walks each tree parent
 * first; EmitNode runs over the nodes forwards, NodeAt backwards so that the topmost wins. Hit
 * tests and BuildBatch each start with a new Layout, so a Node pointer lasts only until the next
 * one. FrameStart turns input events into button presses, and DrawOverlay sets the size, builds
 * the batch and hands it to the GL renderer.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/image/image_decode.h"
#include "engine/input/input.h"
#include "engine/ui/fill.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/reserved_area.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_types.h"

namespace engine {
namespace {

// Gives nullptr when the file cannot be opened or decoded. Sprite stores that result as well, so a
// bad path is logged once and not on every frame.
std::shared_ptr<const PixelImage> LoadSpriteFile(const std::string& path) {
  std::filesystem::path file =
      Engine::HasCurrent() ? Engine::Current().contentRoot() / path : std::filesystem::path(path);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("UI: sprite " + file.string() + " not found; drawn flat");
    return nullptr;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto image = std::make_shared<PixelImage>();
  std::string error;
  if (!DecodeImage(bytes, *image, error)) {
    Log::Error("UI: sprite " + file.string() + ": " + error + "; drawn flat");
    return nullptr;
  }
  return image;
}

// The UI types a node cares about, told apart by registry entry (cheaper than
// dynamic_cast on every component of every node, every frame); other types
// (game components deriving from these) fall back to dynamic_cast.
enum class Kind { Other, Rect, Canvas, Image, RawImage, Text, Button, Reserved };
// Callers static_cast on the strength of the result, so a kind may only be returned for an object
// that really is of that class.
Kind KindOf(const Component& c) {
  const TypeInfo* t = &c.GetType();
  if (t == &UiRect::StaticType()) return Kind::Rect;
  if (t == &Image::StaticType()) return Kind::Image;
  if (t == &Text::StaticType()) return Kind::Text;
  if (t == &Button::StaticType()) return Kind::Button;
  if (t == &RawImage::StaticType()) return Kind::RawImage;
  if (t == &Canvas::StaticType()) return Kind::Canvas;
  if (t == &ReservedArea::StaticType()) return Kind::Reserved;
  if (dynamic_cast<const Image*>(&c)) return Kind::Image;
  if (dynamic_cast<const Text*>(&c)) return Kind::Text;
  if (dynamic_cast<const RawImage*>(&c)) return Kind::RawImage;
  if (dynamic_cast<const Button*>(&c)) return Kind::Button;
  if (dynamic_cast<const UiRect*>(&c)) return Kind::Rect;
  if (dynamic_cast<const Canvas*>(&c)) return Kind::Canvas;
  return Kind::Other;
}

// Rotates the x axis and measures where it points in the xy plane: a quarter turn about z sends
// (1, 0, 0) to (0, 1, 0), and atan2(1, 0) is pi / 2.
float AngleZ(Quat q) {
  Vec3 x = q * Vec3(1, 0, 0);
  return std::atan2(x.y, x.x);
}

}  // namespace

// 1280 x 720 remains in force if the given size is refused, so the width and height are positive
// from the start.
UiSystem::UiSystem(int screenWidth, int screenHeight) : width_(1280), height_(720) {
  RegisterUiTypes();
  SetScreenSize(screenWidth, screenHeight);
}

UiSystem::~UiSystem() = default;

void UiSystem::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Warning("UI: ignoring screen size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  width_ = width;
  height_ = height;
}

float UiSystem::CanvasScale(const Canvas& canvas) const {
  return canvas.ScaleFor(float(width_), float(height_));
}

Vec2 UiSystem::CanvasToScreen(const Canvas& canvas, Vec2 canvasPoint) const {
  return canvasPoint * CanvasScale(canvas);
}

// --- layout --------------------------------------------------------------------------

namespace {

// Where a UiRect sits in a parent rectangle [parentMin, parentMax] (local units): its pivot
// point and its own size.
struct Placement {
  Vec2 pivotAt, size;
};
Placement Place(const UiRect& r, Vec2 parentMin, Vec2 parentMax) {
  const Vec2 span = parentMax - parentMin;
  const Vec2 a0 = parentMin + r.anchorMin * span, a1 = parentMin + r.anchorMax * span;
  return {a0 + (a1 - a0) * r.pivot + r.anchoredPosition, a1 - a0 + r.sizeDelta};
}

// The root canvas an object is drawn under, or nullptr when a switched-off canvas on the way
// hides it.
Canvas* RootCanvasOf(GameObject* g) {
  Canvas* root = nullptr;
  for (GameObject* p = g; p; p = p->parent()) {
    if (Canvas* c = p->GetComponent<Canvas>()) {
      if (!c->isActiveAndEnabled()) return nullptr;
      // Overwritten at each canvas on the way up, so the outermost one remains.
      root = c;
    }
  }
  return root;
}

// Takes the strip of `box` out of `area`, from the nearer of the screen's bottom and top edges.
// A box that would leave less than half the screen (an advert in the middle) takes nothing.
void CutStrip(ScreenBox& area, const ScreenBox& box, float screenHeight) {
  // A box with no area, or one wholly above or below the screen, reserves nothing.
  if (box.size().x <= 0 || box.size().y <= 0 || box.max.y <= 0 || box.min.y >= screenHeight) return;
  // Cut on a copy, so the result can still be refused. On a 720-pixel screen a box from 20 to 70
  // is nearer the bottom (20 against 650), so the area now starts at 70; max and min keep the
  // deeper of several strips.
  ScreenBox cut = area;
  if (box.min.y <= screenHeight - box.max.y)
    cut.min.y = std::max(cut.min.y, box.max.y);
  else
    cut.max.y = std::min(cut.max.y, box.min.y);
  // Measured after the strips already taken: of 720 pixels at least 360 must be left.
  if (cut.size().y >= screenHeight * 0.5f) area = cut;
}

}  // namespace

// The node's rectangle is in canvas units and its transform leads to screen pixels: an area of
// 1280 x 720 at scale 2 becomes 640 x 360 units with its origin at area.min.
UiSystem::Node UiSystem::RootNode(GameObject* canvasObject, ScreenBox area, float scale) {
  Node root{canvasObject, {}, {0, 0}, area.size() / scale, scale, false};
  root.world.x = {scale, 0};
  root.world.y = {0, scale};
  root.world.o = area.min;
  return root;
}

// Takes in all four corners, since under rotation any of them can be the outermost.
ScreenBox UiSystem::Node::Bounds() const {
  const Vec2 corners[] = {world.Apply(min), world.Apply({max.x, min.y}), world.Apply(max),
                          world.Apply({min.x, max.y})};
  ScreenBox b{corners[0], corners[0]};
  for (const Vec2& c : corners) b.min = glm::min(b.min, c), b.max = glm::max(b.max, c);
  return b;
}

// Answers from the last Layout without running a new one. An object that was not laid out, such as
// an inactive one, gives false and leaves box untouched.
bool UiSystem::ScreenBoxOf(const GameObject* object, ScreenBox& box) const {
  for (const Node& n : nodes_)
    if (n.object == object) {
      box = n.Bounds();
      return true;
    }
  return false;
}

// Works from the UiRect, because the nodes do not exist yet when FindReserved needs the box. The
// object is placed straight into `area`, whatever its parents; without a UiRect the box is the
// whole area.
ScreenBox UiSystem::ReservedBox(GameObject* g, const Canvas& canvas, const ScreenBox& area) const {
  const Node root = RootNode(canvas.gameObject(), area, CanvasScale(canvas));
  Node n = root;
  if (auto* rect = g->GetComponent<UiRect>()) {
    const Placement p = Place(*rect, root.min, root.max);
    n.min = p.pivotAt - rect->pivot * p.size;
    n.max = n.min + p.size;
  }
  return n.Bounds();
}

// Needs canvases_ filled, and has to run before LayoutCanvas, which reads safe_, advertSafe_ and
// raised_. The first pass takes canvases without safeArea, the second those with it.
void UiSystem::FindReserved() {
  const ScreenBox screen{{0, 0}, {float(width_), float(height_)}};
  reserved_.clear();
  raised_.clear();
  advertSafe_ = safe_ = screen;
  // The adverts' boxes first. The game's own sit where their anchors put them unless an advert
  // is there: then they move up (or down) clear of the adverts' strip.
  for (bool inSafeCanvas : {false, true}) {
    // Fixed before the pass adds its own boxes, so the second pass compares with the adverts alone
    // and its boxes do not push each other. In the first pass it is 0 and nothing is raised.
    const size_t adverts = reserved_.size();
    for (ReservedArea* r : ReservedArea::live()) {
      GameObject* g = r->gameObject();
      if (&g->engine() != &Engine::Current() || !r->isActiveAndEnabled()) continue;
      Canvas* canvas = RootCanvasOf(g);
      if (!canvas || canvas->gameObject() == g || canvas->safeArea != inSafeCanvas) continue;
      if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) continue;
      // A box that draws nothing yet (a cross-promotion banner still loading) takes no room.
      if (auto* graphic = g->GetComponent<Graphic>(); graphic && graphic->drawColor().a <= 0) continue;
      ScreenBox box = ReservedBox(g, *canvas, screen);
      bool clear = true;
      for (size_t i = 0; i < adverts; ++i) clear = clear && !box.Meets(reserved_[i]);
      if (!clear) {
        // advertSafe_ is final by now. Visit finds the object in raised_ and places it against the
        // same area, so the drawn box matches the one reserved here.
        box = ReservedBox(g, *canvas, advertSafe_);
        raised_.push_back(g);
      }
      reserved_.push_back(box);
    }
    // The second pass meets the adverts' boxes again, which changes nothing: a strip already cut
    // stays cut, and one refused before is refused again in the smaller area.
    for (const ScreenBox& b : reserved_) CutStrip(safe_, b, float(height_));
    if (!inSafeCanvas) advertSafe_ = safe_;
  }
}

void UiSystem::Layout() {
  nodes_.clear();
  canvases_.clear();
  if (!Engine::HasCurrent()) return;
  Engine& engine = Engine::Current();
  for (Canvas* c : Canvas::live()) {
    if (&c->gameObject()->engine() != &engine) continue;
    // A canvas below another is reached by Visit from its root; listing it here as well would lay
    // out and draw its tree twice.
    bool nested = false;
    for (GameObject* p = c->gameObject()->parent(); p && !nested; p = p->parent())
      nested = p->GetComponent<Canvas>();
    if (!nested) canvases_.push_back(c);
  }
  // Later canvases are painted on top. The serial settles equal sort orders, so the result does
  // not depend on the order of the live list.
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial() < b->serial();
  });
  FindReserved();
  for (Canvas* c : canvases_) LayoutCanvas(*c);
}

// With a 72-pixel strip on a 1280 x 720 screen at scale 1, the safe area is 648 high and the
// content is scaled by 0.9: it still has 720 units of height, and its width grows to about 1422
// units.
void UiSystem::LayoutCanvas(Canvas& canvas) {
  const float s = CanvasScale(canvas);
  const ScreenBox screen{{0, 0}, {float(width_), float(height_)}};
  GameObject* g = canvas.gameObject();
  // Stays at the full-screen scale even when the content is drawn smaller, so layoutCenter() keeps
  // one unit for the whole canvas.
  layoutUnit_ = s;
  if (!canvas.safeArea) {
    Visit(g, RootNode(g, screen, s), true);
    return;
  }
  // Reserved boxes are placed as FindReserved placed them.
  const Node onScreen = RootNode(g, screen, s), raised = RootNode(g, advertSafe_, s);
  // A non-null screenRoot_ also tells Visit that this canvas keeps to the safe area, which
  // switches on the handling of reserved objects and the fitting of children.
  screenRoot_ = &onScreen;
  raisedRoot_ = &raised;
  // The rest keeps the height in canvas units it has on the whole screen, drawn a little smaller,
  // so what the panels' anchors keep apart stays apart.
  Visit(g, RootNode(g, safe_, s * std::min(1.f, safe_.size().y / screen.size().y)), true);
  // Both point at locals of this call, and the next canvas must not take them for its own.
  screenRoot_ = raisedRoot_ = nullptr;
}

// Moves the nodes from firstNode to the end as one group, shrinking them if needed, until their
// content lies between the strips. With a safe area of 72..720 and content at 36..360, the factor
// is 1 and the centre goes from 198 to 234, so the content ends up at 72..396.
void UiSystem::FitInSafeArea(size_t firstNode) {
  // Only the height counts: the strips are across the screen. What a panel puts past an edge
  // without a strip (a label's box taller than its text) was there before and stays.
  const float tolerance = 0.5f, screenHeight = float(height_);
  if (safe_.min.y <= 0 && safe_.max.y >= screenHeight) return;
  // Panels that cover the safe area exactly, such as backgrounds, are neither measured nor moved;
  // otherwise they would set the group's extent and be shifted with it.
  const auto fillsArea = [&](const Node& n) {
    const ScreenBox b = n.Bounds();
    return glm::all(glm::lessThan(glm::abs(b.min - safe_.min), Vec2(tolerance))) &&
           glm::all(glm::lessThan(glm::abs(b.max - safe_.max), Vec2(tolerance)));
  };
  // Starts inside out, so the first node measured sets the limits; if none is, high <= low ends
  // the method below.
  float low = screenHeight, high = 0, left = 1e30f, right = -1e30f;
  for (size_t i = firstNode; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    if (n.reserved || !n.content || fillsArea(n)) continue;
    const ScreenBox b = n.Bounds();
    if (b.max.y <= 0 || b.min.y >= screenHeight) continue;  // off the screen altogether
    // Past an edge without a strip the overhang is trimmed off, so it does not make the group look
    // too tall.
    low = std::min(low, safe_.min.y > 0 ? b.min.y : std::max(b.min.y, 0.f));
    high = std::max(high, safe_.max.y < screenHeight ? b.max.y : std::min(b.max.y, screenHeight));
    left = std::min(left, b.min.x);
    right = std::max(right, b.max.x);
  }
  if (high <= low || (low >= safe_.min.y - tolerance && high <= safe_.max.y + tolerance)) return;
  // Never above 1: content is made smaller to fit but not enlarged.
  const float f = std::min(1.f, safe_.size().y / (high - low));
  const Vec2 centre{(left + right) * 0.5f, (low + high) * 0.5f};
  const float half = (high - low) * 0.5f * f;
  // std::clamp needs its lower bound not to exceed the upper. When the content takes the full
  // height, rounding could swap them, hence the inner max.
  const Vec2 target{
      centre.x, std::clamp(centre.y, safe_.min.y + half, std::max(safe_.min.y + half, safe_.max.y - half))};
  for (size_t i = firstNode; i < nodes_.size(); ++i) {
    Node& n = nodes_[i];
    // Nodes without content were not measured but do move, so containers stay in step with what
    // they hold.
    if (n.reserved || fillsArea(n)) continue;
    // World transforms are absolute, not relative to the parent, so each node is scaled about the
    // group's centre by itself.
    n.world.o = target + (n.world.o - centre) * f;
    n.world.x *= f;
    n.world.y *= f;
    if (n.rect) n.rect->layoutCenter_ = n.world.Apply((n.min + n.max) * 0.5f) / layoutUnit_;
  }
}

// Starts from a copy of the parent's node, so an object without a UiRect takes over its rectangle
// and transform, and `reserved` passes down the tree. The fields reset below belong to the object
// itself.
void UiSystem::Visit(GameObject* g, const Node& parent, bool isRoot) {
  if (!g->activeSelf()) return;
  Node n = parent;
  n.object = g;
  n.hitTarget = false;
  n.content = false;
  n.rect = nullptr;
  // Only collected in the loop and applied after it, because a ReservedArea later in the component
  // list can still change the frame the rect is placed in.
  UiRect* r = nullptr;
  for (const auto& comp : g->components()) {
    switch (KindOf(*comp)) {
      case Kind::Canvas:
        if (!isRoot && !comp->isActiveAndEnabled()) return;  // a switched-off nested canvas hides its tree
        break;
      case Kind::Rect:
        // The first UiRect counts. One on the root is ignored, since a root fills the area it was
        // given.
        if (!r && !isRoot) r = static_cast<UiRect*>(comp.get());
        break;
      case Kind::Image:
      case Kind::RawImage:
      case Kind::Text:
        if (comp->isActiveAndEnabled()) {
          n.content = true;
          if (static_cast<Graphic*>(comp.get())->raycastTarget) n.hitTarget = true;
        }
        break;
      case Kind::Button:
        if (comp->isActiveAndEnabled()) n.hitTarget = n.content = true;
        break;
      case Kind::Reserved:
        if (screenRoot_ && !n.reserved && comp->isActiveAndEnabled()) {
          // Placed against the screen, whatever its parents.
          const bool raisedBox = std::find(raised_.begin(), raised_.end(), g) != raised_.end();
          const Node& root = raisedBox ? *raisedRoot_ : *screenRoot_;
          n.world = root.world;
          n.min = root.min;
          n.max = root.max;
          n.scale = root.scale;
          n.reserved = true;
        }
        break;
      case Kind::Other:
        break;
    }
  }
  // An object that has just become reserved is placed in the root it took over into n; its
  // descendants and ordinary objects are placed in their parent.
  const Node& frame = n.reserved && !parent.reserved ? n : parent;
  if (r) {
    const Placement p = Place(*r, frame.min, frame.max);
    const float angle = AngleZ(g->localRotation());
    const Vec3 scale = g->localScale();
    const float c = std::cos(angle), s = std::sin(angle);
    // parent * translate(pivotAt) * rotate(angle) * scale
    const Affine pw = frame.world;
    // Reads from the copy pw, because frame may be n itself, whose transform is being overwritten.
    n.world.o = pw.Apply(p.pivotAt);
    // The parent's axes turned by the angle: at a quarter turn c = 0 and s = 1, so x becomes the
    // parent's y and y becomes its negated x.
    const Vec2 ax = pw.x * c + pw.y * s, ay = pw.x * -s + pw.y * c;
    n.world.x = ax * scale.x;
    n.world.y = ay * scale.y;
    // The local origin is the pivot, which makes rotation and scale act around it: a width of 100
    // with pivot 0.25 spans -25..75.
    n.min = -r->pivot * p.size;
    n.max = (Vec2(1) - r->pivot) * p.size;
    n.rect = r;
    r->layoutSize_ = p.size;
    r->layoutCenter_ = n.world.Apply((n.min + n.max) * 0.5f) / layoutUnit_;
  }
  // Added before the children, so they are painted over their parent and hit first. The children
  // get the local n, not a reference into nodes_, which may reallocate as it grows.
  nodes_.push_back(n);
  // Fitting works on each direct child of the root with its whole subtree, which is exactly the
  // nodes from `first` on. Parts of one panel therefore keep their places relative to each other.
  const bool fitChildren = isRoot && screenRoot_;
  for (GameObject* child : g->children()) {
    const size_t first = nodes_.size();
    Visit(child, n, false);
    if (fitChildren) FitInSafeArea(first);
  }
}

// --- pointer -------------------------------------------------------------------------

const UiSystem::Node* UiSystem::NodeAt(Vec2 screen) {
  // Laid out anew, since objects may have moved or gone since the last frame.
  Layout();
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
    if (!it->hitTarget) continue;
    const Affine& w = it->world;
    const float det = w.x.x * w.y.y - w.y.x * w.x.y;
    if (std::fabs(det) < 1e-12f) continue;  // scaled to nothing
    const Vec2 d = screen - w.o;
    // Inverts the node's transform to bring the point into local units. With scale 2 and origin
    // (100, 50), the screen point (120, 60) gives d = (20, 10), det = 4 and local (10, 5). Testing
    // there handles rotated rectangles as well.
    const Vec2 local{(d.x * w.y.y - d.y * w.y.x) / det, (w.x.x * d.y - w.x.y * d.x) / det};
    if (local.x >= it->min.x && local.x <= it->max.x && local.y >= it->min.y && local.y <= it->max.y)
      return &*it;
  }
  return nullptr;
}

GameObject* UiSystem::HitAt(Vec2 screen) {
  const Node* n = NodeAt(screen);
  return n ? n->object : nullptr;
}

// Climbs from the object hit, so a press on a button's label reaches the button. The first enabled
// button found decides: if it is not interactable the answer is nullptr, and no button further up
// gets the press.
Button* UiSystem::ButtonAt(Vec2 screen) {
  for (GameObject* g = HitAt(screen); g; g = g->parent()) {
    for (Button* b : g->GetComponents<Button>())
      if (b->isActiveAndEnabled()) return b->interactable ? b : nullptr;
    if (g->GetComponent<Canvas>() && !g->parent()) break;
  }
  return nullptr;
}

void UiSystem::PointerDown(int pointerId, Vec2 screen) {
  if (auto old = pressed_.find(pointerId); old != pressed_.end()) {  // a lost release
    if (Button* b = old->second.get()) b->PointerUp();
    pressed_.erase(old);
  }
  if (Button* b = ButtonAt(screen)) {
    pressed_[pointerId] = b;
    b->PointerDown();
  }
}

void UiSystem::PointerUp(int pointerId, Vec2 screen) {
  auto it = pressed_.find(pointerId);
  if (it == pressed_.end()) return;
  Ref<Button> pressed = it->second;
  // Removed before the callbacks run, so a click handler finds no stale press for this pointer.
  pressed_.erase(it);
  Button* b = pressed.get();
  // The button may have been destroyed between press and release.
  if (!b) return;
  b->PointerUp();
  // A click needs the release over the button that was pressed; sliding off it first cancels the
  // click.
  if (ButtonAt(screen) == b) b->Click();
}

void UiSystem::FrameStart() {
  // Handles an input frame's events once, however often it is called within that frame.
  if (Input::frameSerial() == lastSerial_) return;
  lastSerial_ = Input::frameSerial();
  // Copied: a click may load a scene or press keys.
  const std::vector<PointerEvent> events = Input::pointerEvents();
  // Input counts window points, the UI drawable pixels; they differ on high-density screens.
  const Vec2 toPixels = screenSize() / Input::screenSize();
  // A 2560-pixel drawable in a 1280-point window gives a factor of 2, so x = 100 becomes 200.
  // Phases other than Down count as a release.
  for (const PointerEvent& e : events) {
    if (e.phase == PointerPhase::Down)
      PointerDown(e.id, e.position * toPixels);
    else
      PointerUp(e.id, e.position * toPixels);
  }
}

// --- drawing -----------------------------------------------------------------------------

const PixelImage* UiSystem::Sprite(const Image& image) {
  // Pixels set on the image win over a sprite path. The batch holds plain pointers, so these
  // pixels go into keepAlive; sprites loaded from files are held by sprites_.
  if (image.spritePixels()) {
    batch_.keepAlive.push_back(image.spritePixels());
    return image.spritePixels().get();
  }
  if (image.sprite.empty()) return nullptr;
  auto it = sprites_.find(image.sprite);
  // Loaded on first use. A stored nullptr means the load failed, and the image is drawn flat.
  if (it == sprites_.end()) it = sprites_.emplace(image.sprite, LoadSpriteFile(image.sprite)).first;
  return it->second.get();
}

// Appends the object's graphics in component order. The scratch vectors keep their memory from
// node to node.
void UiSystem::EmitNode(const Node& n) {
  thread_local std::vector<FillPoint> fill;
  thread_local std::vector<GlyphQuad> glyphs;
  thread_local std::vector<UiVertex> verts;
  const auto vertex = [&](Vec2 local, Vec2 uv, std::uint32_t rgba) {
    return UiVertex{n.world.Apply(local), uv, rgba};
  };
  // Flat quads join the draw of the atlas before them through its white spot.
  const auto addFlat = [&](std::vector<UiVertex>& v) {
    // lastAtlas_ is set only while text was the last thing drawn with a texture. A label, a flat
    // box and another label from the same atlas thus make one draw instead of three.
    if (lastAtlas_) {
      for (auto& x : v) x.uv = lastAtlasWhite_;
      batch_.Add(lastAtlas_, 0, v.data(), v.size());
    } else {
      batch_.Add(nullptr, 0, v.data(), v.size());
    }
  };
  for (const auto& comp : n.object->components()) {
    const Kind kind = KindOf(*comp);
    if ((kind != Kind::Image && kind != Kind::RawImage && kind != Kind::Text) || !comp->isActiveAndEnabled())
      continue;
    auto* graphic = static_cast<Graphic*>(comp.get());
    const std::uint32_t rgba = PackColor(graphic->drawColor());
    // Tested after packing, so an alpha below 1/510, which rounds to 0, is skipped too.
    if ((rgba >> 24) == 0) continue;  // fully transparent: nothing to draw
    verts.clear();
    if (kind == Kind::Image) {
      auto* img = static_cast<Image*>(graphic);
      FillTriangles(n.min, n.max, img->fill(), fill);
      // The fill's v counts upwards, but v = 0 in the batch is the texture's first row, the top
      // one, hence 1 - v.
      for (const FillPoint& p : fill) verts.push_back(vertex(p.position, {p.uv.x, 1 - p.uv.y}, rgba));
      if (const PixelImage* sprite = Sprite(*img)) {
        batch_.Add(sprite, 0, verts.data(), verts.size());
        lastAtlas_ = nullptr;
      } else {
        addFlat(verts);
      }
    } else if (kind == Kind::RawImage) {
      auto* raw = static_cast<RawImage*>(graphic);
      const TextureSource& t = raw->texture();
      // The callback is asked only when there are no pixels. A name of 0 falls through to the flat
      // quad below.
      const unsigned glName = !t.pixels && t.glTexture ? t.glTexture() : 0;
      const Vec4 r = raw->uvRect;
      const auto uv = [&](float u, float v) {
        // uvRect counts from the bottom. With y = 0 and height 0.5, the lower half, the quad's
        // bottom edge gets 1 - 0 = 1 and its top edge 0.5; a GL texture with rows bottom to top
        // uses tv unchanged.
        float tv = r.y + v * r.w;
        return Vec2{r.x + u * r.z, glName && t.flipY ? tv : 1 - tv};
      };
      const Vec2 a = n.min, b = n.max;
      verts = {vertex(a, uv(0, 0), rgba), vertex({b.x, a.y}, uv(1, 0), rgba),
               vertex(b, uv(1, 1), rgba), vertex(a, uv(0, 0), rgba),
               vertex(b, uv(1, 1), rgba), vertex({a.x, b.y}, uv(0, 1), rgba)};
      if (t.pixels) {
        batch_.keepAlive.push_back(t.pixels);
        batch_.Add(t.pixels.get(), 0, verts.data(), verts.size());
        lastAtlas_ = nullptr;
      } else if (glName) {
        batch_.Add(nullptr, glName, verts.data(), verts.size());
        lastAtlas_ = nullptr;
      } else {
        addFlat(verts);
      }
    } else {
      auto* text = static_cast<Text*>(graphic);
      if (text->text.empty() || text->fontSize <= 0) continue;
      std::shared_ptr<Font> font = Fonts::Get(text->font);
      if (!font) continue;
      // Glyphs are rasterised at their size on screen: fontSize 14 at scale 1.5 gives 21 pixels,
      // and 14 / 21 units per pixel times 1.5 makes one atlas pixel cover one screen pixel. Text
      // beyond 256 pixels is stretched from that size.
      const int px = std::clamp(int(std::lround(float(text->fontSize) * n.scale)), 1, 256);
      const FontAtlas* atlas = font->Atlas(px);
      if (!atlas) continue;
      TextStyle style{text->alignment, text->wrap, text->lineSpacing, float(text->fontSize) / float(px)};
      LayoutText(*atlas, text->text, n.min, n.max, style, glyphs);
      for (const GlyphQuad& q : glyphs) {
        // Positions run upwards and atlas rows downwards, so the bottom corners take uvMax.y.
        const UiVertex bl = vertex(q.min, {q.uvMin.x, q.uvMax.y}, rgba),
                       br = vertex({q.max.x, q.min.y}, q.uvMax, rgba);
        const UiVertex tr = vertex(q.max, {q.uvMax.x, q.uvMin.y}, rgba),
                       tl = vertex({q.min.x, q.max.y}, q.uvMin, rgba);
        verts.insert(verts.end(), {bl, br, tr, bl, tr, tl});
      }
      batch_.Add(atlas->pixels().get(), 0, verts.data(), verts.size());
      // Remembered with its white spot for the flat quads that follow.
      lastAtlas_ = atlas->pixels().get();
      lastAtlasWhite_ = atlas->whiteUv();
    }
  }
}

// The returned batch is a member and is overwritten by the next call.
const UiBatch& UiSystem::BuildBatch() {
  Layout();
  batch_.Clear();
  batch_.width = width_;
  batch_.height = height_;
  // The batch starts empty, so there is no atlas draw to join, and last frame's atlas may no
  // longer exist.
  lastAtlas_ = nullptr;
  for (const Node& n : nodes_) EmitNode(n);
  return batch_;
}

// Returns the number of draws, or 0 without a renderer. The size is set first because the layout
// depends on it.
int UiSystem::DrawOverlay(int width, int height) {
  SetScreenSize(width, height);
  const UiBatch& batch = BuildBatch();
  // Created on the first draw, when a GL context should be current. A failure is remembered, so it
  // is not tried and logged again on every frame.
  if (!renderer_ && !rendererFailed_) {
    renderer_ = MakeGlUiRenderer();
    rendererFailed_ = !renderer_;
  }
  if (!renderer_) return 0;
  renderer_->Draw(batch);
  return int(batch.draws.size());
}

}  // namespace engine
