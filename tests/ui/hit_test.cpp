// Pointer presses on a canvas that scales with the screen reach the top-most
// active, interactable button under them, and only it.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

class HitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Input::SetScreenSize(1920, 1080);  // the window, in the same pixels as the UI here
    e.AddSystem<InputSystem>();
    ui = e.AddSystem<UiSystem>(1920, 1080);  // 1.5 x the 1280 x 720 design
    canvas = e.CreateObject("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override { Input::Reset(); }
  // A counted button of `size` at `anchor` with its pivot on the anchor.
  Button* AddButton(const char* name, Vec2 anchor, Vec2 position, Vec2 size, GameObject* parent = nullptr) {
    GameObject* g = e.CreateObject(name, parent ? parent : canvas->gameObject());
    auto* r = g->AddComponent<UiRect>();
    r->Place(anchor, position, size);
    r->pivot = anchor;
    g->AddComponent<Image>();
    auto* b = g->AddComponent<Button>();
    b->AddListener([this, name] { clicks.push_back(name); });
    return b;
  }
  Engine e;
  UiSystem* ui = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
};

TEST_F(HitTest, CanvasScaleBlendsWidthAndHeight) {
  struct Case {
    float w, h, match, scale;
  } cases[] = {{1280, 720, 0.5f, 1}, {1920, 1080, 0.5f, 1.5f}, {2560, 720, 0.5f, 1.41421f},
               {2560, 720, 0, 2},    {2560, 720, 1, 1},        {640, 720, 0.5f, 0.70711f}};
  for (auto c : cases) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFor(c.w, c.h), c.scale, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
  }
}

TEST_F(HitTest, ClickAtScaledCoordinatesHitsAndOutsideMisses) {
  // Top-right corner, 20 units in: canvas x 1060..1260, y 600..700 -> screen x 1590..1890, y 900..1050.
  Button* b = AddButton("Pause", {1, 1}, {-20, -20}, {200, 100});
  ui->Layout();
  auto* r = b->GetComponent<UiRect>();
  EXPECT_EQ(r->layoutSize(), Vec2(200, 100));
  EXPECT_EQ(r->layoutCenter(), Vec2(1160, 650));

  struct Case {
    Vec2 at;
    bool hit;
  } cases[] = {{{1700, 1000}, true},  {{1595, 905}, true}, {{1885, 1045}, true}, {{1585, 1000}, false},
               {{1700, 1055}, false}, {{1160, 650}, false}};  // unscaled coordinates miss
  for (auto c : cases) EXPECT_EQ(ui->ButtonAt(c.at) == b, c.hit) << c.at.x << "," << c.at.y;

  ui->Tap({1700, 1000});
  ui->Tap({100, 100});
  EXPECT_EQ(clicks, std::vector<std::string>{"Pause"});
}

TEST_F(HitTest, InactiveAndSwitchedOffMiss) {
  Button* b = AddButton("Go", {0.5f, 0.5f}, {0, 0}, {100, 100});
  const Vec2 centre{960, 540};
  ASSERT_EQ(ui->ButtonAt(centre), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(ui->ButtonAt(centre), nullptr);
  b->gameObject()->SetActive(true);
  canvas->gameObject()->SetActive(false);
  EXPECT_EQ(ui->ButtonAt(centre), nullptr);
  canvas->gameObject()->SetActive(true);
  canvas->SetEnabled(false);  // a switched-off canvas hides its whole tree
  EXPECT_EQ(ui->ButtonAt(centre), nullptr);
  canvas->SetEnabled(true);
  b->interactable = false;
  ui->Tap(centre);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(HitTest, TopMostWins) {
  AddButton("Under", {0.5f, 0.5f}, {0, 0}, {300, 300});
  Button* over = AddButton("Over", {0.5f, 0.5f}, {0, 0}, {100, 100});  // later sibling: drawn on top
  const Vec2 centre{960, 540};
  EXPECT_EQ(ui->ButtonAt(centre), over);
  EXPECT_EQ(ui->ButtonAt(centre + Vec2(120, 0))->name(), "Under");  // outside Over, inside Under

  // A label on top lets presses through; a panel image blocks them.
  GameObject* label = e.CreateObject("Label", canvas->gameObject());
  label->AddComponent<UiRect>()->Stretch();
  label->AddComponent<Text>()->text = "PAUSED";
  EXPECT_EQ(ui->ButtonAt(centre), over);
  GameObject* cover = e.CreateObject("Cover", canvas->gameObject());
  cover->AddComponent<UiRect>()->Stretch();
  cover->AddComponent<Image>();
  EXPECT_EQ(ui->ButtonAt(centre), nullptr);
  EXPECT_EQ(ui->HitAt(centre), cover);

  // A canvas sorted higher draws above, whatever the creation order.
  canvas->sortOrder = 5;
  auto* low = e.CreateObject("LowCanvas")->AddComponent<Canvas>();
  Button* behind = AddButton("Behind", {0.5f, 0.5f}, {0, 0}, {100, 100}, low->gameObject());
  EXPECT_NE(ui->ButtonAt(centre), behind);
  low->sortOrder = 9;
  EXPECT_EQ(ui->ButtonAt(centre), behind);
}

TEST_F(HitTest, ChildGraphicPassesThePressToItsButton) {
  Button* b = AddButton("Play", {0.5f, 0.5f}, {0, 0}, {200, 80});
  GameObject* icon = e.CreateObject("Icon", b->gameObject());
  icon->AddComponent<UiRect>()->Place({0.5f, 0.5f}, {0, 0}, {40, 40});
  icon->AddComponent<Image>();
  EXPECT_EQ(ui->HitAt({960, 540}), icon);
  EXPECT_EQ(ui->ButtonAt({960, 540}), b);
}

TEST_F(HitTest, PointerFromInputClicksOnReleaseOverTheSameButton) {
  Button* b = AddButton("Throttle", {0, 0}, {10, 10}, {100, 100});  // screen 15..165
  const Vec2 inside{90, 90}, outside{600, 600};
  Input::SimulatePointer(0, PointerPhase::Down, inside);
  e.Frame(1.f / 60);
  EXPECT_TRUE(b->pressed());
  EXPECT_TRUE(clicks.empty());
  Input::SimulatePointer(0, PointerPhase::Up, inside);
  e.Frame(1.f / 60);
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(clicks.size(), 1u);

  // Pressed, dragged off and released elsewhere: released but not clicked.
  Input::SimulatePointer(0, PointerPhase::Down, inside);
  Input::SimulatePointer(0, PointerPhase::Up, outside);
  e.Frame(1.f / 60);
  EXPECT_TRUE(b->pressed());
  e.Frame(1.f / 60);
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(clicks.size(), 1u);

  // A high-density screen: the window reports points, the UI draws twice as many pixels.
  Input::SetScreenSize(960, 540);
  Input::SimulatePointer(0, PointerPhase::Down, inside / 2.f);
  Input::SimulatePointer(0, PointerPhase::Up, inside / 2.f);
  e.Frame(1.f / 60);
  e.Frame(1.f / 60);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(HitTest, RotatedAndScaledRectsHitWhereTheyAreDrawn) {
  Button* b = AddButton("Needle", {0.5f, 0.5f}, {0, 0}, {200, 20});
  b->GetComponent<UiRect>()->pivot = {0.5f, 0.5f};
  b->gameObject()->SetLocalEulerAngles({0, 0, 90});  // now a tall thin bar
  EXPECT_EQ(ui->ButtonAt({960, 540 + 120}), b);
  EXPECT_EQ(ui->ButtonAt({960 + 120, 540}), nullptr);
  b->gameObject()->SetLocalScale({0, 1, 1});  // scaled to nothing
  EXPECT_EQ(ui->ButtonAt({960, 540}), nullptr);
}

}  // namespace
}  // namespace engine
