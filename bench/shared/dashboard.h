// A riding-dashboard-like screen of 200 UI widgets, shared by the UI and render benchmarks.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace bench {
using namespace engine;

// 200 widgets: 20 panels, each holding a label, a filled bar, a button with its
// caption, an icon, a radial gauge, a value text, a flat frame and a blank rect.
struct Dashboard {
  // A reference, so the engine must outlive the dashboard. Add uses it too, so it has to be bound
  // before the constructor body runs.
  Engine& engine;
  UiSystem* ui;
  // One entry per panel here and in bars, in the same order: values[7] and bars[7] sit on the same
  // panel.
  std::vector<Text*> values;
  std::vector<Image*> bars;

  explicit Dashboard(Engine& e, int width = 1920, int height = 1080) : engine(e) {
    ui = engine.AddSystem<UiSystem>(width, height);
    GameObject* root = engine.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    int widgets = 0;
    for (int p = 0; p < 20; ++p) {
      // Five columns by four rows: the remainder picks the column and the quotient the row. Panel
      // 7 is column 2, row 1, giving the anchor (0.5, 0.38).
      GameObject* panel =
          Add(root, "Panel", {0.1f + 0.2f * float(p % 5), 0.15f + 0.23f * float(p / 5)}, {240, 150});
      panel->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
      Text* label = Add(panel, "Label", {0.5f, 0.85f}, {220, 30})->AddComponent<Text>();
      label->text = "Speed km/h";
      label->fontSize = 18;
      Image* bar = Add(panel, "Bar", {0.5f, 0.6f}, {200, 16})->AddComponent<Image>();
      bar->imageType = ImageType::Filled;
      bar->SetFillAmount(0.4f);
      bars.push_back(bar);
      GameObject* button = Add(panel, "Button", {0.3f, 0.25f}, {90, 40});
      button->AddComponent<Image>();
      button->AddComponent<Button>();
      // Parented to the button and not the panel, which makes this the deepest branch: canvas,
      // panel, button, caption.
      Text* caption = Add(button, "Caption", {0.5f, 0.5f}, {90, 40})->AddComponent<Text>();
      caption->text = "PAUSE";
      caption->alignment = TextAnchor::MiddleCenter;
      Add(panel, "Icon", {0.8f, 0.25f}, {32, 32})->AddComponent<Image>();
      Image* gauge = Add(panel, "Gauge", {0.1f, 0.5f}, {40, 40})->AddComponent<Image>();
      gauge->imageType = ImageType::Filled;
      gauge->fillMethod = FillMethod::Radial360;
      gauge->SetFillAmount(0.7f);
      Text* value = Add(panel, "Value", {0.8f, 0.6f}, {60, 30})->AddComponent<Text>();
      value->text = "57";
      values.push_back(value);
      Add(panel, "Frame", {0.5f, 0.05f}, {240, 4})->AddComponent<Image>();
      // Has a rectangle but no image or text, so it adds to the hierarchy without adding a
      // graphic.
      Add(panel, "Spacer", {0.5f, 0.5f}, {10, 10});
      // The panel itself plus the nine Add calls below it; the canvas is not counted. Keep it in
      // step by hand when widgets change.
      widgets += 10;
    }
    (void)widgets;  // 20 x 10 = 200
  }
  // Gives each widget its UiRect before the caller attaches a graphic, and returns the object so
  // that AddComponent can be chained.
  GameObject* Add(GameObject* parent, const char* name, Vec2 anchor, Vec2 size) {
    GameObject* g = engine.CreateObject(name, parent);
    g->AddComponent<UiRect>()->Place(anchor, {0, 0}, size);
    return g;
  }
};

}  // namespace bench
