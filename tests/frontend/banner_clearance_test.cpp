// With the advert banner up, every panel of the start, menu and ride scenes keeps its buttons and
// labels clear of the banner and of the cross-promotion boxes, at the window sizes players use
// and at the smallest and largest UI scale. Each panel is laid out on its own with everything in
// it switched on (messages, locked-bike bars, mission counters, the touch controls, loaded
// cross-promotion banners).
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/reserved_area.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "frontend_fixture.h"
#include "game/options/option_values.h"
#include "sdk/ads/desktop_overlay.h"
#include "sdk/ads/scripted_network.h"

namespace {

using engine::GameObject;
using engine::ScreenBox;

std::string PathOf(const GameObject* g) {
  std::string path;
  for (; g; g = g->parent()) path = "/" + g->name + path;
  return path;
}

void SaveActive(GameObject* g, std::vector<std::pair<GameObject*, bool>>& saved) {
  saved.emplace_back(g, g->activeSelf());
  for (GameObject* c : g->children()) SaveActive(c, saved);
}

// Everything switched on; cross-promotion boxes drawn as once their banner has loaded.
void ShowAll(GameObject* g) {
  g->SetActive(true);
  if (g->GetComponent<engine::ReservedArea>())
    if (auto* graphic = g->GetComponent<engine::Graphic>()) graphic->color.a = 1;
  for (GameObject* c : g->children()) ShowAll(c);
}

bool InsideReserved(const GameObject* g) {
  for (; g; g = g->parent())
    if (g->GetComponent<engine::ReservedArea>()) return true;
  return false;
}

// Less than half a pixel of touching does not show.
ScreenBox Inset(ScreenBox b) { return {b.min + 0.5f, b.max - 0.5f}; }

bool Checked(const GameObject* g) {
  auto* b = g->GetComponent<engine::Button>();
  auto* t = g->GetComponent<engine::Text>();
  return (b && b->isActiveAndEnabled()) || (t && t->isActiveAndEnabled());
}

class BannerClearance : public fe::Game {
 protected:
  // The overlapping elements of each panel of every safe-area canvas in the scene now.
  std::vector<std::string> Overlaps(const std::string& where) {
    engine::UiSystem* ui = engine::UiSystem::Of(*e);
    std::vector<std::string> found;
    std::vector<engine::Canvas*> canvases;
    for (engine::Canvas* c : engine::Canvas::live())
      if (c->safeArea && !c->gameObject()->parent()) canvases.push_back(c);
    for (engine::Canvas* canvas : canvases) {
      GameObject* root = canvas->gameObject();
      const std::vector<GameObject*> panels = root->children();
      for (GameObject* panel : panels) {
        std::vector<std::pair<GameObject*, bool>> saved;
        for (GameObject* other : panels) SaveActive(other, saved);
        for (GameObject* other : panels) other->SetActive(false);
        ShowAll(panel);
        ui->Layout();
        const std::vector<ScreenBox> reserved = ui->reserved();
        std::vector<std::pair<GameObject*, bool>> walk;
        SaveActive(panel, walk);
        for (auto& [g, active] : walk) {
          ScreenBox box;
          if (InsideReserved(g) || !Checked(g) || !ui->ScreenBoxOf(g, box)) continue;
          for (const ScreenBox& r : reserved)
            if (Inset(box).Meets(r)) found.push_back(where + ": " + PathOf(g) + " meets a banner");
        }
        for (size_t i = 0; i < reserved.size(); ++i)
          for (size_t j = i + 1; j < reserved.size(); ++j)
            if (Inset(reserved[i]).Meets(reserved[j]))
              found.push_back(where + ": two banners meet in " + PathOf(panel));
        for (auto& [g, active] : saved) g->SetActive(active);
      }
    }
    return found;
  }
};

TEST_F(BannerClearance, NoButtonOrLabelMeetsABannerInAnyPanel) {
  game::options::Current().onScreen = game::options::OnScreenMode::Always;
  sdk::ads::ScriptedAdNetwork network;
  sdk::ads::DesktopAdOverlay overlay;
  auto banner = std::make_shared<sdk::ads::BannerView>(network, "test-banner", sdk::ads::AdSize::Banner(),
                                                       sdk::ads::AdPosition::Bottom);
  struct Size {
    int w, h;
  };
  std::vector<std::string> found;
  for (int scene : {0, 1, 2}) {
    Load(scene);
    overlay.SyncBanners({banner});
    for (float scale : {1.f, 0.75f, 1.5f}) {
      game::options::Current().uiScale = scale;
      e->Frame(1.f / 60);  // the options put the scale on every canvas
      for (Size s : {Size{1280, 720}, Size{1920, 1080}, Size{1024, 600}}) {
        engine::UiSystem::Of(*e)->SetScreenSize(s.w, s.h);
        const std::string where = "scene " + std::to_string(scene) + " at " + std::to_string(s.w) + "x" +
                                  std::to_string(s.h) + ", UI scale " + std::to_string(scale);
        for (const std::string& f : Overlaps(where)) found.push_back(f);
      }
    }
  }
  game::options::Current() = {};
  for (const std::string& f : found) ADD_FAILURE() << f;
  EXPECT_TRUE(found.empty());
}

}  // namespace
