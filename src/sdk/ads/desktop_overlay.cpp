/*
 * Builds the simulated ads out of engine UI objects: one canvas for the full-screen ad and another
 * for all banners. Open creates the ad's tree and keeps its countdown text, SetCountdown rewrites
 * that text, and Close destroys the tree. SyncBanners compares the wanted banners with those drawn
 * last and rebuilds the whole banner canvas when they differ. Both roots are marked to outlive
 * scene loads, so this class has to destroy them itself.
 */
#include "sdk/ads/desktop_overlay.h"

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/reserved_area.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace sdk::ads {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Ads draw above every game canvas.
constexpr int kAdSortOrder = 30000;
// Lower than kAdSortOrder, so a full-screen ad covers the banners.
constexpr int kBannerSortOrder = 29000;
// Banner sizes are density-independent pixels; the canvas is 1280 x 720 units.
constexpr float kDpToCanvas = 1.5f;

GameObject* Child(GameObject* parent, const char* name) {
  return parent->engine().CreateObject(name, parent);
}

// Callers use it in two ways: equal anchors with a full size, or anchors from 0 to 1 that stretch
// with the parent, where the size is only an adjustment.
engine::UiRect* Rect(GameObject* g, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
  auto* r = g->AddComponent<engine::UiRect>();
  r->anchorMin = anchorMin;
  r->anchorMax = anchorMax;
  r->pivot = pivot;
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return r;
}

engine::Text* Label(GameObject* g, const std::string& text, int size, bool bold = false) {
  auto* t = g->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->font = bold ? "DejaVuSans-Bold" : "DejaVuSans";
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = Color{1, 1, 1, 1};
  return t;
}

// Returns null when no engine is current; both callers then draw nothing.
GameObject* NewCanvasRoot(const char* name, int sortOrder) {
  if (!engine::Engine::HasCurrent()) return nullptr;
  engine::Engine& e = engine::Engine::Current();
  GameObject* root = e.CreateObject(name);
  e.DontDestroyOnLoad(root);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {1280, 720};
  canvas->sortOrder = sortOrder;
  canvas->safeArea = false;  // the adverts are what the game's safe area keeps clear of
  return root;
}

const std::string& Title(AdKind kind, const AdWords& words) {
  // There is no default case, so compilers that check enum switches can point out a newly added
  // kind.
  switch (kind) {
    case AdKind::Rewarded:
      return words.rewarded;
    case AdKind::RewardedInterstitial:
      return words.rewardedInterstitial;
    case AdKind::Interstitial:
    case AdKind::Banner:
      break;
  }
  return words.interstitial;
}
}  // namespace

std::string Fill(std::string words, const std::string& value) {
  // Replaces only the first "{0}"; text without one comes back unchanged. "Reward in {0} s" with
  // "3" gives "Reward in 3 s".
  if (size_t at = words.find("{0}"); at != std::string::npos) words.replace(at, 3, value);
  return words;
}

DesktopAdOverlay::~DesktopAdOverlay() {
  Close();
  if (GameObject* b = bannerRoot_.get()) engine::Destroy(b);
}

void DesktopAdOverlay::Open(AdKind kind, const std::string& unitId, std::function<void()> onClose,
                            const AdWords& words) {
  // An ad still open is torn down first, because root_ and countdown_ can track only one tree.
  Close();
  GameObject* root = NewCanvasRoot("AdOverlay", kAdSortOrder);
  if (!root) return;
  root_ = root;

  GameObject* backdrop = Child(root, "Backdrop");  // catches every press under the ad
  Rect(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  backdrop->AddComponent<engine::Image>()->color = Color{0.05f, 0.06f, 0.09f, 0.97f};

  GameObject* caption = Child(root, "Caption");
  Rect(caption, {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {0, 60});
  Label(caption, words.caption, 40, true);

  GameObject* card = Child(root, "Card");
  Rect(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {760, 360});
  card->AddComponent<engine::Image>()->color = Color{0.16f, 0.42f, 0.78f, 1};
  GameObject* body = Child(card, "Body");
  // Stretches over the card with a 20-unit margin on each side: 760 x 360 leaves 720 x 320 for the
  // text.
  Rect(body, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  Label(body, Title(kind, words) + "\n\n" + Fill(words.unit, unitId) + "\n\n" + words.simulated, 28);

  GameObject* countdown = Child(root, "Countdown");
  Rect(countdown, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {800, 50});
  // Starts empty; the network's Tick fills it in.
  countdown_ = Label(countdown, "", 30);

  GameObject* close = Child(root, "Close");
  Rect(close, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {150, 60});
  close->AddComponent<engine::Image>()->color = Color{0.85f, 0.2f, 0.2f, 1};
  close->AddComponent<engine::Button>()->AddListener(std::move(onClose));
  GameObject* closeText = Child(close, "Text");
  Rect(closeText, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Label(closeText, words.close, 28, true);
}

void DesktopAdOverlay::SetCountdown(const std::string& text) {
  // There is no text before Open, after Close, or when Open found no engine; the call then does
  // nothing.
  if (engine::Text* t = countdown_.get()) t->text = text;
}

void DesktopAdOverlay::Close() {
  if (GameObject* r = root_.get()) engine::Destroy(r);
  // Cleared at once, so open() turns false and a second Close has nothing to destroy.
  root_ = nullptr;
  countdown_ = nullptr;
}

void DesktopAdOverlay::SyncBanners(const std::vector<std::shared_ptr<BannerView>>& banners,
                                   const AdWords& words) {
  std::vector<const BannerView*> now;
  for (auto& b : banners) now.push_back(b.get());
  // Runs every tick, so an unchanged set must return early instead of rebuilding the UI each
  // frame. The comparison covers order as well as identity. The last condition forces a rebuild
  // when banners are wanted but have no root, for example because no engine was current on the
  // previous call.
  if (now == drawn_ && words.banner == drawnWords_ && (now.empty() || bannerRoot_)) return;
  drawn_ = now;
  drawnWords_ = words.banner;
  if (GameObject* old = bannerRoot_.get()) engine::Destroy(old);
  bannerRoot_ = nullptr;
  if (banners.empty()) return;
  GameObject* root = NewCanvasRoot("AdBanners", kBannerSortOrder);
  if (!root) return;
  bannerRoot_ = root;
  for (auto& b : banners) {
    const AdSize s = b->size();
    // A 320 x 50 banner becomes 480 x 75 canvas units.
    Vec2 size{s.width * kDpToCanvas, s.height * kDpToCanvas};
    Vec2 anchor{0.5f, 0}, at{0, 0};
    bool stretch = s.smart;
    // The chosen point serves as both anchors and as pivot, so the banner's own corner or edge
    // meets the same one of the screen: BottomRight puts its {1, 0} corner in the screen's {1, 0}
    // corner.
    switch (b->position()) {
      case AdPosition::Top:
        anchor = {0.5f, 1};
        break;
      case AdPosition::Bottom:
        anchor = {0.5f, 0};
        break;
      case AdPosition::TopLeft:
        anchor = {0, 1};
        break;
      case AdPosition::TopRight:
        anchor = {1, 1};
        break;
      case AdPosition::BottomLeft:
        anchor = {0, 0};
        break;
      case AdPosition::BottomRight:
        anchor = {1, 0};
        break;
      case AdPosition::Center:
        anchor = {0.5f, 0.5f};
        break;
      case AdPosition::Custom:  // screen coordinates from the top-left corner
        anchor = {0, 1};
        // Screen y grows downwards and canvas y upwards, hence the minus sign: (10, 20) becomes
        // (15, -30).
        at = {b->x() * kDpToCanvas, -b->y() * kDpToCanvas};
        stretch = false;
        break;
    }
    GameObject* g = Child(root, "Banner");
    // A stretched banner keeps only the vertical part of its anchor, so Top, TopLeft and TopRight
    // all give the same full-width strip.
    if (stretch)
      Rect(g, {0, anchor.y}, {1, anchor.y}, {0.5f, anchor.y}, {0, 0}, {0, size.y});
    else
      Rect(g, anchor, anchor, anchor, at, size);
    g->AddComponent<engine::Image>()->color = Color{0.98f, 0.82f, 0.2f, 1};
    g->AddComponent<engine::ReservedArea>();
    GameObject* t = Child(g, "Text");
    Rect(t, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::Text* label = Label(t, Fill(words.banner, b->unitId()), 18);
    // Label makes white text, which would be hard to read on the yellow banner.
    label->color = Color{0.1f, 0.1f, 0.1f, 1};
  }
}

}  // namespace sdk::ads
