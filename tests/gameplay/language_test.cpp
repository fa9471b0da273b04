// The language option: every caption follows it at once, shown or hidden, from the scene or built
// while riding, and the choice is there again after a restart.
#include "engine/core/game_object.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/gameplay/ride_keys.h"
#include "game/options/options_panel.h"
#include "kit/text_animation.h"
#include "ride_fixture.h"

namespace test {
namespace {

class Language : public Ride {
 protected:
  std::string Caption(engine::GameObject* g) const {
    auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  std::string PauseTitle() const { return Caption(gm->PausePanel->Find("Title")); }
  game::OptionsPanel* options() const { return e->FindObjectOfType<game::OptionsPanel>(true); }
};

TEST_F(Language, SwitchingChangesEveryCaptionAtOnceAndSurvivesARestart) {
  Load();
  Run(0.1f);
  gm->Mission_Assign_Fn(0);  // an offer on screen: its number and description are built in code
  Press("F1");               // and the list of keys, written from the bindings
  Run(0.1f);
  engine::GameObject* keys = e->FindObjectOfType<game::RideKeys>()->helpPanel->Find("Keys");
  ASSERT_NE(Caption(keys).find("Escape: back"), std::string::npos) << Caption(keys);
  ASSERT_EQ(PauseTitle(), "Paused") << "a hidden panel's caption";
  EXPECT_EQ(gm->missionText->text, "MISSION 1");
  auto* description = gm->Mission_des_text.get();
  EXPECT_EQ(description->fullText(), "Collect the ten coins along the streets before the clock runs out.");

  options()->Language();
  EXPECT_EQ(PauseTitle(), "Pausa");
  EXPECT_EQ(gm->missionText->text, "MISIÓN 1");
  EXPECT_EQ(description->fullText(),
            "Recoge las diez monedas por las calles antes de que se acabe el tiempo.");
  e->Frame(1.f / 60);
  EXPECT_NE(Caption(keys).find("Escape: atrás"), std::string::npos) << Caption(keys);
  Run(5);
  EXPECT_EQ(description->GetComponent<engine::Text>()->text, description->fullText())
      << "typed out in Spanish";
  EXPECT_EQ(options()->LanguageText->text, "Español");
  EXPECT_EQ(engine::Prefs::GetString("options.language"), "es");

  Restart();
  Load();
  EXPECT_EQ(PauseTitle(), "Pausa");
  options()->Open();
  EXPECT_EQ(options()->LanguageText->text, "Español");
  options()->Language();
  EXPECT_EQ(PauseTitle(), "Paused") << "and back";
}

TEST_F(Language, AStoredLanguageTheGameDoesNotHaveLeavesEnglish) {
  engine::Prefs::SetString("options.language", "../../settings");
  Restart();
  Load();
  EXPECT_EQ(PauseTitle(), "Paused");
  EXPECT_TRUE(engine::Log::Contains("is not a language of the game"));
}

}  // namespace
}  // namespace test
