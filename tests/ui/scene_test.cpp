// A UI authored in a scene file: every widget field reads by name, and the
// loaded screen lays out and answers presses as one built in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/ui/blink_animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

TEST(UiScene, WidgetsLoadFromSceneFiles) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("ls_ui_scene_" + std::to_string(::getpid()));
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "hud.json") << R"({
    "objects": [
      { "name": "Canvas", "components": [
          { "type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortOrder": 2 } ],
        "children": [
          { "name": "Fuel", "components": [
              { "type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                "anchoredPosition": [20, -20], "sizeDelta": [300, 40] },
              { "type": "Image", "color": "#ff8000", "imageType": "Filled", "fillMethod": "Radial360",
                "fillOrigin": 2, "fillClockwise": false, "fillAmount": 0.75 },
              { "type": "BlinkAnimator", "rate": 4, "enabled": false } ] },
          { "name": "Speed", "components": [
              { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 0.2] , "sizeDelta": [-40, 0] },
              { "type": "Text", "text": "0", "fontSize": 48, "font": "DejaVuSans-Bold",
                "alignment": "MiddleRight", "color": [1, 1, 1, 1], "wrap": false } ] }
        ] }
    ]
  })";
  Engine e;
  // The screen matches the canvas's reference resolution, so the scale is 1 and canvas units equal
  // pixels in the checks below.
  auto* ui = e.AddSystem<UiSystem>(1280, 720);
  e.SetContentRoot(dir);
  std::string error;
  ASSERT_TRUE(e.LoadObjects("scenes/hud.json", &error)) << error;
  // The files can go as soon as loading is done; everything below works on the loaded objects.
  fs::remove_all(dir);

  GameObject* fuel = e.Find("Canvas/Fuel");
  ASSERT_NE(fuel, nullptr);
  auto* img = fuel->GetComponent<Image>();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->imageType, ImageType::Filled);
  EXPECT_EQ(img->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(img->fillOrigin, 2);
  EXPECT_FALSE(img->fillClockwise);
  EXPECT_EQ(img->fillAmount(), 0.75f);
  // The hex byte 80 is 128 of 255, about 0.502, hence the tolerance.
  EXPECT_NEAR(img->color.g, 0.5f, 0.01f);
  EXPECT_FALSE(fuel->GetComponent<BlinkAnimator>()->enabled());
  auto* text = e.Find("Canvas/Speed")->GetComponent<Text>();
  EXPECT_EQ(text->alignment, TextAnchor::MiddleRight);
  EXPECT_EQ(text->font, "DejaVuSans-Bold");
  EXPECT_FALSE(text->wrap);

  // Layout has to run before the computed centre and size are read.
  ui->Layout();
  auto* fuelRect = fuel->GetComponent<UiRect>();
  // Anchor and pivot are both top left, so the box's corner is 20 in from (0, 720), at (20, 700).
  // Half of 300 x 40 further in gives the centre (170, 680).
  EXPECT_EQ(fuelRect->layoutCenter(), Vec2(20 + 150, 720 - 20 - 20));
  auto* speedRect = e.Find("Canvas/Speed")->GetComponent<UiRect>();
  // With spread anchors sizeDelta is added to the anchored span: 1280 - 40 is 1240, and 0.2 of 720
  // plus 0 is 144.
  EXPECT_EQ(speedRect->layoutSize(), Vec2(1240, 144));  // stretched: 20% of the height, 20 in on each side
  EXPECT_EQ(ui->HitAt({100, 690}), fuel);
  // This point is well inside the Speed rectangle, which is 144 high from the bottom edge, so the
  // miss is due to the widget's kind and not to its position.
  EXPECT_EQ(ui->HitAt({640, 60}), nullptr);  // texts do not catch the pointer
}

}  // namespace
}  // namespace engine
