// The full-screen covers: the advert's "Loading ad..." hides every panel behind it (nothing of
// the garage, the city choice or the pause panel shows through or beside its caption), and the
// covers' texts and the loading bar stay centred whatever size the window takes.
#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "frontend_fixture.h"
#include "game/common/show.h"
#include "game/frontend/main_menu.h"
#include "game/gameplay/game_manager.h"

using namespace engine;
using game::Show;

namespace fe {
namespace {

// Measures the full-screen covers in screen pixels after a layout, so that panels and covers on
// differently scaled canvases can be compared. One test opens a panel, shows the advert's cover
// over it and has ExpectCovers check drawing order, opacity, size, what a click on the title would
// hit, and the caption's distance from the title. The other resizes the window with both covers
// shown and checks that their items stay centred. Rectangles are only valid after Layout, so it
// runs before anything is measured.
class Covers : public Game {
 protected:
  UiSystem& ui() { return *UiSystem::Of(*e); }
  // A rectangle's centre and size in screen pixels.
  struct Box {
    Vec2 centre, size;
  };
  Box OnScreen(GameObject* g) {
    auto* rect = g->GetComponent<UiRect>();
    Canvas* canvas = nullptr;
    // The nearest canvas at or above the object sets its scale; without one, layout units count as
    // pixels.
    for (GameObject* p = g; p && !canvas; p = p->parent()) canvas = p->GetComponent<Canvas>();
    const float s = canvas ? ui().CanvasScale(*canvas) : 1.f;
    return {rect->layoutCenter() * s, rect->layoutSize() * s};
  }
  static bool Meet(const Box& a, const Box& b) {
    // Twice the distance between the centres against the sum of the sizes, on both axes. Boxes 40
    // and 20 wide with centres 30 apart give 60 < 60, which is false, so boxes that only touch do
    // not meet.
    return std::abs(a.centre.x - b.centre.x) * 2 < a.size.x + b.size.x &&
           std::abs(a.centre.y - b.centre.y) * 2 < a.size.y + b.size.y;
  }
  static bool Within(GameObject* g, GameObject* root) {
    // The root counts as within itself, and a null object, as when nothing was hit, gives false.
    for (; g; g = g->parent())
      if (g == root) return true;
    return false;
  }
  // The cover lies over everything drawn, hides it fully, and its caption keeps off the title.
  void ExpectCovers(GameObject* cover, GameObject* title) {
    ui().Layout();
    ASSERT_TRUE(cover->activeInHierarchy());
    auto* canvas = cover->GetComponent<Canvas>();
    // A failed ASSERT leaves only this helper; the calling test goes on with its next panel.
    ASSERT_NE(canvas, nullptr) << "a cover of its own";
    for (Canvas* other : Canvas::live()) {
      if (other == canvas) continue;
      // Strictly greater, because with an equal order the cover would not be sure to lie on top.
      EXPECT_GT(canvas->sortOrder, other->sortOrder) << other->gameObject()->name;
    }
    GameObject* back = cover->Find("Cover");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetComponent<Image>()->color.a, 1.f) << "nothing shows through";
    const Box screen{ui().screenSize() * 0.5f, ui().screenSize()};
    const Box all = OnScreen(back);
    EXPECT_NEAR(all.size.x, screen.size.x, 0.5f);
    EXPECT_NEAR(all.size.y, screen.size.y, 0.5f);
    const Box t = OnScreen(title);
    EXPECT_TRUE(Within(ui().HitAt(t.centre), cover))
        << title->parent()->name << "'s title is under the cover";
    EXPECT_FALSE(Meet(OnScreen(cover->Find("Caption")), t)) << title->parent()->name;
  }
};

TEST_F(Covers, TheAdvertsCoverHidesThePanelTitles) {
  Load(1);
  Run(4.2f);
  game::MainMenu* m = game::MainMenu::Instance.get();
  ASSERT_NE(m, nullptr);
  m->MainMenuToGarages();
  Show(m->loading_advert_panel, true);
  ExpectCovers(m->loading_advert_panel.get(), m->GaragePanel->Find("Title"));
  // Hidden again so that the city panel is opened without the cover, as the garage was.
  Show(m->loading_advert_panel, false);
  m->Play();
  m->OpenCityPanel();
  Show(m->loading_advert_panel, true);
  ExpectCovers(m->loading_advert_panel.get(), m->citySelectPanel->Find("Title"));

  Load(2);
  Run(3.5f);
  game::GameManager* gm = game::GameManager::Instance.get();
  ASSERT_NE(gm, nullptr);
  gm->Pause_Resume();
  Show(gm->loading_advert_panel, true);
  ExpectCovers(gm->loading_advert_panel.get(), gm->PausePanel->Find("Title"));
}

TEST_F(Covers, TextsAndTheBarStayCentredAfterAResize) {
  Load(1);
  Run(4.2f);
  game::MainMenu* m = game::MainMenu::Instance.get();
  ASSERT_NE(m, nullptr);
  Show(m->LoadingPanel, true);
  Show(m->loading_advert_panel, true);
  GameObject* items[] = {m->LoadingPanel->Find("Text"), m->LoadingPanel->Find("Progress"),
                         m->loading_advert_panel->Find("Caption")};
  // Includes a window taller than wide, and ends at the first size again to show that nothing is
  // left over from the sizes between.
  for (Vec2 size : {Vec2(1280, 720), Vec2(1024, 600), Vec2(1920, 1080), Vec2(900, 1000), Vec2(1280, 720)}) {
    ui().SetScreenSize(int(size.x), int(size.y));
    ui().Layout();
    for (GameObject* g : items) {
      ASSERT_NE(g, nullptr);
      auto* canvas = m->LoadingPanel->parent()->GetComponent<Canvas>();
      const float scale = ui().CanvasScale(*canvas);
      // An item may sit above or below the middle on purpose. Its offset is in canvas units, so it
      // is scaled to pixels: -50 at scale 1.5 puts the expected centre 75 pixels from the middle.
      const float lift = g->GetComponent<UiRect>()->anchoredPosition.y * scale;
      const Box b = OnScreen(g);
      EXPECT_NEAR(b.centre.x, size.x / 2, 0.5f) << g->name << " at " << size.x << "x" << size.y;
      EXPECT_NEAR(b.centre.y, size.y / 2 + lift, 0.5f) << g->name << " at " << size.x << "x" << size.y;
    }
  }
}

}  // namespace
}  // namespace fe
