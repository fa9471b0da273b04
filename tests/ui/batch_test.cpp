// The frame's batch holds what is visible, where it is, in few draws; text is
// laid out with the real font, aligned and wrapped.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Builds small widget trees under one canvas, lets UiSystem turn them into a batch, and checks its
// vertices and draws without showing anything. The fixture makes the system and the canvas; Widget
// hangs rects below it, tests add graphics to them, and BuildBatch is called again after each
// change. BoxOf reduces vertices to bounds in screen pixels, with y growing upwards. The last test
// needs no canvas and checks PixelImage alone.
struct Box {
  Vec2 min{1e9f}, max{-1e9f};
};
// The inverted start bounds let the first vertex set both corners; a count of zero returns them
// unchanged.
Box BoxOf(const UiBatch& b, size_t first, size_t count) {
  Box box;
  for (size_t i = first; i < first + count; ++i) {
    box.min = glm::min(box.min, b.vertices[i].position);
    box.max = glm::max(box.max, b.vertices[i].position);
  }
  return box;
}

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = e.AddSystem<UiSystem>(1280, 720);
    root = e.CreateObject("Canvas");
    root->AddComponent<Canvas>();
  }
  // The position is that of the rect's centre, measured from the anchor: anchor (0, 0), position
  // (100, 50) and size (200, 20) span x 0 to 200.
  GameObject* Widget(const char* name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* g = e.CreateObject(name, root);
    auto* r = g->AddComponent<UiRect>();
    r->Place(anchor, pos, size);
    return g;
  }
  // Fonts come from the machine, so text tests skip where none is found.
  bool HaveFont() { return Fonts::Get(Fonts::kDefault) != nullptr; }
  Engine e;
  UiSystem* ui = nullptr;
  GameObject* root = nullptr;
};

TEST_F(BatchTest, FilledBarCoversItsFillInScreenPixels) {
  ui->SetScreenSize(2560, 1440);  // scale 2
  Image* bar = Widget("Boost", {0, 0}, {100, 50}, {200, 20})->AddComponent<Image>();
  bar->imageType = ImageType::Filled;
  bar->SetFillAmount(0.25f);
  bar->color = {0, 1, 0, 1};
  const UiBatch& b = ui->BuildBatch();
  ASSERT_EQ(b.vertices.size(), 6u);
  Box box = BoxOf(b, 0, 6);
  EXPECT_EQ(box.min, Vec2(0, 80));     // centre (100, 50) minus half the size, times 2
  EXPECT_EQ(box.max, Vec2(100, 120));  // a quarter of 400 px
  // Alpha is the top byte and green the second lowest; red and blue are both zero here.
  EXPECT_EQ(b.vertices[0].rgba, 0xFF00FF00u);
}

// Four ways to be invisible: inactive object, zero alpha, disabled component and empty fill. Only
// the first widget's quad, two triangles, may remain.
TEST_F(BatchTest, InvisibleThingsAreNotDrawn) {
  Widget("Shown", {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>();
  Widget("Off", {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>()->gameObject()->SetActive(false);
  Widget("Clear", {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>()->color.a = 0;
  Widget("Disabled", {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>()->SetEnabled(false);
  Image* empty = Widget("Empty", {0.5f, 0.5f}, {0, 0}, {10, 10})->AddComponent<Image>();
  empty->imageType = ImageType::Filled;
  empty->SetFillAmount(0);
  EXPECT_EQ(ui->BuildBatch().triangleCount(), 2u);
}

TEST_F(BatchTest, TextIsAlignedAndWrappedInItsRect) {
  if (!HaveFont()) GTEST_SKIP() << "DejaVu fonts not installed";
  Text* t = Widget("Speed", {0.5f, 0.5f}, {0, 0}, {400, 100})->AddComponent<Text>();
  t->text = "57";
  t->fontSize = 40;
  t->alignment = TextAnchor::MiddleCenter;
  const UiBatch& b = ui->BuildBatch();
  ASSERT_EQ(b.vertices.size(), 12u);  // two glyphs
  Box box = BoxOf(b, 0, 12);
  // The rect is centred on the 1280x720 screen, at (640, 360), and so must the text be.
  EXPECT_NEAR((box.min.x + box.max.x) / 2, 640, 2);
  EXPECT_NEAR((box.min.y + box.max.y) / 2, 360, 4);
  EXPECT_GT(box.max.y - box.min.y, 20);  // digits are most of a 40 px em high
  ASSERT_EQ(b.draws.size(), 1u);
  EXPECT_NE(b.draws[0].pixels, nullptr);

  t->alignment = TextAnchor::UpperRight;
  box = BoxOf(ui->BuildBatch(), 0, 12);
  // The right edge is 640 + 200 = 840. The top is 360 + 50 = 410, with 15 px allowed for the space
  // above the digits.
  EXPECT_NEAR(box.max.x, 840, 4);
  EXPECT_GT(box.max.y, 360 + 50 - 15);

  // Too long for one line: wraps at the spaces into lines that each fit.
  t->text = "YOU ARE OUT OF FUEL WATCH A VIDEO";
  t->alignment = TextAnchor::UpperLeft;
  t->fontSize = 30;
  const UiBatch& w = ui->BuildBatch();
  box = BoxOf(w, 0, w.vertices.size());
  EXPECT_GE(box.min.x, 440 - 1);
  EXPECT_LE(box.max.x, 840 + 1);
  EXPECT_GT(box.max.y - box.min.y, 45);  // more than one line (capitals alone are about 22 high)
  t->wrap = false;
  // The second build only supplies the vertex count; nothing changes between the two, so it fits
  // the first.
  box = BoxOf(ui->BuildBatch(), 0, ui->BuildBatch().vertices.size());
  EXPECT_GT(box.max.x, 840);
}

TEST_F(BatchTest, FlatQuadsShareTheDrawOfTheTextBeforeThem) {
  if (!HaveFont()) GTEST_SKIP() << "DejaVu fonts not installed";
  for (int i = 0; i < 20; ++i) {
    Widget("Label", {0.5f, 0.5f}, {float(i * 10), 0}, {100, 30})->AddComponent<Text>()->text = "Hi";
    Widget("Bar", {0.5f, 0.5f}, {float(i * 10), 40}, {100, 10})->AddComponent<Image>();
  }
  const UiBatch& b = ui->BuildBatch();
  // Each label has two glyphs, four triangles, and each bar two: 20 * 6 = 120. A draw for every
  // change between text and bar would make 40 instead of one.
  EXPECT_EQ(b.triangleCount(), 20u * (4 + 2));
  EXPECT_EQ(b.draws.size(), 1u);
}

TEST_F(BatchTest, RawImageDrawsItsTexture) {
  RawImage* raw = Widget("Banner", {0.5f, 0.5f}, {0, 0}, {100, 50})->AddComponent<RawImage>();
  auto pixels = std::make_shared<const PixelImage>(PixelImage::Filled(4, 2, 0xFF0000FF));
  raw->SetTexture(pixels);
  ASSERT_TRUE(raw->hasTexture());
  const UiBatch& b = ui->BuildBatch();
  ASSERT_EQ(b.draws.size(), 1u);
  // Compares addresses: the draw refers to the image that was set, not to a copy.
  EXPECT_EQ(b.draws[0].pixels, pixels.get());
  // A render texture: no GL name until first drawn into, then one (that may change).
  unsigned name = 0;
  // The callback is asked at each build, so the change of name to 42 shows without setting the
  // texture again. It holds name by reference, so no batch may be built after name goes out of
  // scope.
  raw->SetGlTexture([&name] { return name; }, 256, 256);
  EXPECT_EQ(ui->BuildBatch().draws[0].glTexture, 0u);  // drawn flat meanwhile
  EXPECT_EQ(ui->BuildBatch().triangleCount(), 2u);
  name = 42;
  EXPECT_EQ(ui->BuildBatch().draws[0].glTexture, 42u);
  const UiVertex& first = ui->BuildBatch().vertices[0];  // bottom-left corner
  EXPECT_EQ(first.uv, Vec2(0, 0));                       // rows bottom to top: not flipped again
}

TEST(PixelImageTest, RejectsMismatchedSizes) {
  Log::SetEcho(false);
  // A 2x2 image needs 2 * 2 * 4 = 16 bytes. One byte short gives an empty image, not a null
  // pointer, and a log entry, whose echo is off because the error is expected.
  auto p = PixelImage::Make(2, 2, std::vector<std::uint8_t>(15));
  Log::SetEcho(true);
  EXPECT_TRUE(p->empty());
  EXPECT_TRUE(Log::Contains("15 bytes do not make 2x2"));
  const auto v = p->version();
  EXPECT_TRUE(p->Assign(1, 1, {1, 2, 3, 4}));
  // New pixels in the same object must change the version, since its address stays the same.
  EXPECT_NE(p->version(), v);
}

}  // namespace
}  // namespace engine
