// Reserved boxes (advert banners, cross-promotion boxes) take a strip of the screen from
// their nearer edge, and canvases with a safe area lay out in what is left, shrinking a panel
// that does not fit.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/reserved_area.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

class SafeArea : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Input::SetScreenSize(1280, 720);
    e.AddSystem<InputSystem>();
    ui = e.AddSystem<UiSystem>(1280, 720);  // canvas units are pixels here
    adverts = e.CreateObject("Adverts")->AddComponent<Canvas>();
    adverts->safeArea = false;
    adverts->sortOrder = 100;
    game = e.CreateObject("Game")->AddComponent<Canvas>();
  }
  void TearDown() override { Input::Reset(); }
  GameObject* Box(const char* name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* g = e.CreateObject(name, parent);
    auto* r = g->AddComponent<UiRect>();
    r->Place(anchor, position, size);
    r->pivot = anchor;
    g->AddComponent<Image>();
    return g;
  }
  GameObject* Banner(Vec2 anchor, Vec2 size = {480, 75}) {
    GameObject* g = Box("Banner", adverts->gameObject(), anchor, {0, 0}, size);
    g->AddComponent<ReservedArea>();
    return g;
  }
  ScreenBox BoxOf(GameObject* g) {
    ScreenBox b;
    EXPECT_TRUE(ui->ScreenBoxOf(g, b)) << g->name;
    return b;
  }
  Engine e;
  UiSystem* ui = nullptr;
  Canvas* adverts = nullptr;
  Canvas* game = nullptr;
};

TEST_F(SafeArea, BannersTakeTheStripOfTheirNearerEdge) {
  GameObject* low = Box("Low", game->gameObject(), {0, 0}, {10, 0}, {200, 60});
  GameObject* high = Box("High", game->gameObject(), {1, 1}, {-10, 0}, {200, 60});
  ui->Layout();
  EXPECT_EQ(BoxOf(low).min, Vec2(10, 0));  // no banner: the whole screen

  GameObject* bottom = Banner({0.5f, 0});
  GameObject* top = Banner({0.5f, 1}, {320, 50});
  Banner({0.5f, 0.5f}, {300, 250});  // a box in the middle would leave too little: it takes nothing
  ui->Layout();
  EXPECT_EQ(ui->safeArea().min, Vec2(0, 75));
  EXPECT_EQ(ui->safeArea().max, Vec2(1280, 670));
  EXPECT_EQ(ui->reserved().size(), 3u);
  // The whole strip, not only the banner's width; the canvas keeps its 720 units of height in
  // the 595 pixels left, so it draws smaller.
  const float k = 595.f / 720.f;
  EXPECT_NEAR(BoxOf(low).min.x, 10 * k, 1e-3f);
  EXPECT_NEAR(BoxOf(low).min.y, 75, 1e-3f);
  EXPECT_NEAR(BoxOf(low).size().y, 60 * k, 1e-3f);
  EXPECT_NEAR(BoxOf(high).max.x, 1280 - 10 * k, 1e-3f);
  EXPECT_NEAR(BoxOf(high).max.y, 670, 1e-3f);

  bottom->GetComponent<Image>()->color.a = 0;  // nothing drawn yet: no room taken
  top->SetActive(false);
  ui->Layout();
  EXPECT_EQ(BoxOf(low).min, Vec2(10, 0));
}

TEST_F(SafeArea, GameBoxesMoveClearOfAnAdvertAndContentKeepsClearOfBoth) {
  Banner({0.5f, 0});
  GameObject* panel = e.CreateObject("Panel", game->gameObject());
  panel->AddComponent<UiRect>()->Stretch();
  // Cross-promotion boxes sit in a stretched panel but are placed against the screen: beside
  // the advert where there is room, just above its strip where it is in the way.
  GameObject* beside = Box("Beside", panel, {0, 0}, {16, 8}, {256, 64});
  beside->AddComponent<ReservedArea>();
  GameObject* above = Box("Above", panel, {0.5f, 0}, {0, 8}, {256, 64});
  above->AddComponent<ReservedArea>();
  above->GetComponent<UiRect>()->pivot = {0.5f, 0};
  GameObject* low = Box("Low", panel, {0.5f, 0}, {0, 0}, {300, 60});
  ui->Layout();
  EXPECT_EQ(BoxOf(beside).min, Vec2(16, 8));
  EXPECT_EQ(BoxOf(above).min, Vec2(512, 83));
  EXPECT_EQ(ui->safeArea().min.y, 147);
  EXPECT_NEAR(BoxOf(low).min.y, 147, 1e-3f);
  for (const ScreenBox& r : ui->reserved()) EXPECT_FALSE(BoxOf(low).Meets(r));
  EXPECT_FALSE(ui->reserved()[1].Meets(ui->reserved()[2]));
}

TEST_F(SafeArea, PanelTallerThanTheAreaShrinksToFitAndStillTakesPresses) {
  Banner({0.5f, 0});  // leaves 645 of 720
  GameObject* panel = e.CreateObject("Panel", game->gameObject());
  panel->AddComponent<UiRect>()->Stretch();
  panel->AddComponent<Image>();  // the backdrop fills the area as it is
  // Hung from the top, 800 of the 720 units: drawn 716 pixels high, it reaches into the strip.
  GameObject* column = Box("Column", panel, {0.5f, 1}, {0, 0}, {200, 800});
  int clicks = 0;
  GameObject* lowest = Box("Lowest", column, {0.5f, 0}, {0, 0}, {200, 60});
  lowest->AddComponent<Button>()->AddListener([&] { ++clicks; });
  GameObject* beside = Box("Beside", game->gameObject(), {0, 1}, {0, 0}, {100, 40});
  ui->Layout();

  const ScreenBox area = ui->safeArea(), c = BoxOf(column), l = BoxOf(lowest);
  EXPECT_NEAR(c.size().y, 645, 0.01f);
  EXPECT_NEAR(c.size().x, 200 * 645.f / 800.f, 0.01f);
  EXPECT_GE(c.min.y, area.min.y - 0.01f);
  EXPECT_LE(c.max.y, area.max.y + 0.01f);
  EXPECT_EQ(BoxOf(panel).min, area.min);
  EXPECT_EQ(BoxOf(panel).max, area.max);
  EXPECT_EQ(BoxOf(beside).max.y, 720);  // other panels that fit are left alone

  ui->Tap((l.min + l.max) * 0.5f);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine
