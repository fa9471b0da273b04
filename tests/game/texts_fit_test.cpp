// Every caption fits its label in every language: each scene is built in a 1024 x 600 window,
// every label under its canvases is shown and laid out, and the text of each language is laid
// out in the label's rectangle with the label's font and size as the UI draws it. Texts built
// while riding (mission numbers, descriptions, counters, prices) are tried on their labels too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/main_menu.h"
#include "game/gameplay/game_manager.h"
#include "game/texts/localized_text.h"
#include "game/texts/texts.h"
#include "headless_game.h"
#include "kit/text_animation.h"

namespace {

using engine::GameObject;
using engine::Vec2;

struct Use {
  engine::Text* label;
  std::string key;
  std::vector<std::string> args;
};

std::string PathOf(const GameObject* g) {
  std::string path;
  for (; g; g = g->parent()) path = "/" + g->name + path;
  return path;
}

void ShowAll(GameObject* g) {
  g->SetActive(true);
  if (auto* canvas = g->GetComponent<engine::Canvas>()) canvas->SetEnabled(true);  // a hidden group
  for (size_t i = 0; i < g->childCount(); ++i) ShowAll(g->child(i));
}

// How far the laid-out glyphs of `text` reach out of the label's rectangle, in canvas units.
float Overflow(engine::UiSystem& ui, const engine::Text& label, const std::string& text) {
  const auto* rect = label.gameObject()->GetComponent<engine::UiRect>();
  const engine::Canvas* canvas = nullptr;
  for (const GameObject* g = label.gameObject(); g; g = g->parent())
    if (auto* c = g->GetComponent<engine::Canvas>()) canvas = c;
  auto font = engine::Fonts::Get(label.font);
  if (!rect || !canvas || !font || label.fontSize <= 0) return 0;
  const Vec2 size = rect->layoutSize();
  const int px = std::clamp(int(std::lround(float(label.fontSize) * ui.CanvasScale(*canvas))), 1, 256);
  const engine::FontAtlas* atlas = font->Atlas(px);
  if (!atlas) return 0;
  const engine::TextStyle style{label.alignment, label.wrap, label.lineSpacing,
                                float(label.fontSize) / float(px)};
  std::vector<engine::GlyphQuad> glyphs;
  engine::LayoutText(*atlas, text, {0, 0}, size, style, glyphs);
  float out = 0;
  for (const auto& q : glyphs) out = std::max({out, -q.min.x, q.max.x - size.x, -q.min.y, q.max.y - size.y});
  return out;
}

class TextsFit : public ::testing::Test, public test::HeadlessRun {
 protected:
  TextsFit() : HeadlessRun("lanesplit_texts_fit") { StartGame(); }

  // Every label of the scene with a key, shown, and the texts its code puts on them.
  std::vector<Use> Labels(int scene) {
    std::string error;
    EXPECT_TRUE(e->LoadScene(scene, &error)) << error;
    for (GameObject* root : e->roots())
      if (root->GetComponent<engine::Canvas>()) ShowAll(root);  // hidden screens (the ad's cover) too
    std::vector<Use> uses;
    for (game::LocalizedText* l : e->FindObjectsOfType<game::LocalizedText>(true))
      if (auto* t = l->GetComponent<engine::Text>(); t && !l->key.empty())
        uses.push_back({t, l->key, l->args});
    if (game::GameManager* gm = game::GameManager::Instance.get(); gm && scene == 2) {
      engine::Text* description =
          gm->Mission_des_text ? gm->Mission_des_text->GetComponent<engine::Text>() : nullptr;
      for (const std::string& key : gm->Mission_description_string) uses.push_back({description, key, {}});
      for (const std::string& key : gm->timerString) uses.push_back({gm->timerText.get(), key, {}});
      uses.push_back({gm->missionText.get(), "mission.number", {"12"}});
      uses.push_back({gm->PriceTxt.get(), "bikes.price", {"9000"}});
      GameObject* counter = gm->CP_counter.get();
      engine::Text* caption = counter ? counter->child(1)->GetComponent<engine::Text>() : nullptr;
      for (const char* key :
           {"mission.counter.coins", "mission.counter.checkpoints", "mission.counter.stars"})
        uses.push_back({caption, key, {}});
    }
    if (game::MainMenu* menu = game::MainMenu::Instance.get(); menu && scene == 1)
      uses.push_back({menu->GarageDesTexts.get(), "garage.notEnoughCoins", {}});
    engine::UiSystem* ui = engine::UiSystem::Of(*e);
    ui->SetScreenSize(1024, 600);
    ui->Layout();
    return uses;
  }
};

TEST_F(TextsFit, EveryCaptionFitsItsLabelInEveryLanguageAt1024x600) {
  engine::UiSystem* ui = engine::UiSystem::Of(*e);
  for (int scene : {0, 1, 2}) {
    const std::vector<Use> uses = Labels(scene);
    EXPECT_GT(uses.size(), 10u) << "scene " << scene;
    for (std::string_view language : game::texts::kLanguages) {
      ASSERT_TRUE(game::texts::Load(test::ContentFolder(), language));
      for (const Use& u : uses) {
        ASSERT_NE(u.label, nullptr) << u.key;
        const std::string text = game::texts::Get(u.key, u.args);
        EXPECT_LE(Overflow(*ui, *u.label, text), 2.f)  // a capital T reaches out a little
            << language << " \"" << text << "\" leaves " << PathOf(u.label->gameObject()) << " (font "
            << u.label->fontSize << ", "
            << u.label->gameObject()->GetComponent<engine::UiRect>()->layoutSize().x << " x "
            << u.label->gameObject()->GetComponent<engine::UiRect>()->layoutSize().y << ")";
      }
    }
    game::texts::Load(test::ContentFolder());
  }
}

}  // namespace
