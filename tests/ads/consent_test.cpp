// The consent screen: choices, what Continue stores, when the choice reaches
// ad requests, the settings area, and the privacy links.
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "ads_fixture.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_types.h"
#include "game/ads/ads_personlize.h"
#include "game/texts/localized_text.h"
#include "source_folder.h"

namespace adstest {
namespace {

using game::AdsPersonlize;

class ConsentTest : public AdsFixture {
 protected:
  // The screen as a scene author would build it: highlights and captions as left in the scene.
  AdsPersonlize* AddScreen() {
    engine::GameObject* screen = engine->CreateObject("Consent");
    auto make = [&](const char* name, bool active) {
      engine::GameObject* g = engine->CreateObject(name, screen);
      g->SetActive(active);
      return g;
    };
    auto* c = screen->AddComponent<AdsPersonlize>();
    // The starting state shows the non-personalised choice as selected, in line with the value of
    // 1 that Continue stores when nothing was picked. The fields are filled before any frame runs,
    // so they are in place when the screen starts.
    c->AdPanel = make("AdPanel", false);
    c->Personlisedbar = make("Personlisedbar", false);
    c->Unpersonlisedbar = make("Unpersonlisedbar", true);
    c->AcceptText = make("AcceptText", false);
    c->DeclineText = make("DeclineText", true);
    c->settingBar = make("settingBar", false);
    return c;
  }
};

TEST_F(ConsentTest, OnlyTheLastChoiceIsStoredByContinue) {
  struct Case {
    std::vector<int> choices;  // 0 personalised, 1 non-personalised
    int npa;
  };
  // With no choice made, Continue stores 1. After 0 then 1 it stores 1, and after 1 then 0 it
  // stores 0, so an earlier click leaves no trace.
  for (const Case& c : {Case{{}, 1}, Case{{0}, 0}, Case{{0, 1}, 1}, Case{{1, 0}, 0}}) {
    // Clears the previous case's value; the -1 default below then tells "nothing stored" apart
    // from a real 0 or 1.
    engine::Prefs::DeleteKey("npa");
    AdsPersonlize* screen = AddScreen();
    for (int choice : c.choices) choice == 0 ? screen->PersonalisedadsSet() : screen->UnPersonalisedadsSet();
    screen->Continue();
    EXPECT_EQ(engine::Prefs::GetInt("npa", -1), c.npa);
  }
}

TEST_F(ConsentTest, ChoicesSwitchTheHighlightsAndCaptions) {
  AdsPersonlize* s = AddScreen();
  s->PersonalisedadsSet();
  EXPECT_EQ(s->npaTempValue, 0);
  EXPECT_TRUE(s->Personlisedbar->activeSelf());
  EXPECT_FALSE(s->Unpersonlisedbar->activeSelf());
  EXPECT_TRUE(s->AcceptText->activeSelf());
  EXPECT_FALSE(s->DeclineText->activeSelf());
  // The way back is checked too, as each choice must switch off the other's highlight and caption
  // as well as switch on its own.
  s->UnPersonalisedadsSet();
  EXPECT_EQ(s->npaTempValue, 1);
  EXPECT_FALSE(s->Personlisedbar->activeSelf());
  EXPECT_TRUE(s->Unpersonlisedbar->activeSelf());
  EXPECT_FALSE(s->AcceptText->activeSelf());
  EXPECT_TRUE(s->DeclineText->activeSelf());
  // Manage is a toggle: the first call opens the settings area and the second closes it.
  s->Manage();
  EXPECT_TRUE(s->settingBar->activeSelf());
  s->Manage();
  EXPECT_FALSE(s->settingBar->activeSelf());
}

TEST_F(ConsentTest, ContinueCompletesTheScreenAndTheChoiceReachesRequestsFromTheNextStart) {
  game::AdmobManager* ads = StartAds();
  ads->loadBannerInStart = false;  // Continue asks for a banner whatever this says
  AdsPersonlize* screen = AddScreen();
  // The first frame shows AdPanel, which AddScreen left hidden, because no completed consent is
  // stored yet.
  Frames(1);
  EXPECT_TRUE(screen->gameObject()->activeSelf());
  EXPECT_TRUE(screen->AdPanel->activeSelf());
  // Discards the start-up requests, so the list compared below holds just the banner that Continue
  // asks for.
  Requests();
  screen->PersonalisedadsSet();
  screen->Continue();
  EXPECT_FALSE(screen->gameObject()->activeSelf());
  for (const char* key : {"PolicyCheck", "ad_per", "yesCallpref"})
    EXPECT_EQ(engine::Prefs::GetInt(key), 1) << key;
  // The store already says 0 while the banner request still carries "1": the new choice counts
  // from the next start of the ad manager.
  EXPECT_EQ(engine::Prefs::GetInt("npa", -1), 0);
  // This run keeps the value the ad manager read at its start-up.
  EXPECT_EQ(Requests(),
            (std::vector<Request>{{"banner", "ca-app-pub-5550123400000042/2000000001", {{"npa", "1"}}}}));

  // The store survives this, so the new engine reads the saved choice. Objects of the old engine,
  // such as screen and ads, must not be used from here on.
  Restart();
  AdsPersonlize* again = AddScreen();
  StartAds();
  EXPECT_FALSE(again->gameObject()->activeSelf()) << "a completed screen hides itself";
  // The panel's own flag is on although its parent is hidden; activeSelf doesn't look at the
  // parent.
  EXPECT_TRUE(again->AdPanel->activeSelf());
  auto reqs = Requests();
  ASSERT_EQ(reqs.size(), 8u);  // with the banner, now that consent was given
  for (const Request& r : reqs) {
    // Requests of this kind are not held to carrying the consent value; the others must carry npa
    // as "0" and nothing else.
    if (r.kind != "rewarded_interstitial") {
      EXPECT_EQ(r.extras, (decltype(r.extras){{"npa", "0"}})) << r;
    }
  }
}

TEST_F(ConsentTest, ScreenShowsAgainWhenClosedBeforeContinue) {
  AdsPersonlize* s = AddScreen();
  Frames(1);
  // This choice is held in the screen alone, since Continue is never pressed. After the restart
  // the pending value is back at 1.
  s->PersonalisedadsSet();
  Restart();
  AdsPersonlize* again = AddScreen();
  Frames(1);
  EXPECT_TRUE(again->gameObject()->activeSelf());
  EXPECT_EQ(again->npaTempValue, 1);
}

TEST_F(ConsentTest, PrivacyLinksOpenThroughTheHostOpener) {
  const auto runs = dir / "runs";
  std::filesystem::create_directories(runs);
  const auto script = dir / "opener.sh";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << runs.string() << "'/run.$$.tmp\n"
                        << "mv '" << runs.string() << "'/run.$$.tmp '" << runs.string() << "'/run.$$\n";
  ::chmod(script.c_str(), 0755);
  host->SetOpener(script.string());
  struct Case {
    bool quarnel;
    std::string url;
  };
  for (const Case& c : {Case{true, "https://northbend-games.example/privacy/lanesplit.html"},
                        Case{false, "https://northbend-games.example/privacy/ads.html"}}) {
    // Emptied for each case, or the address recorded by the first would be read as the answer of
    // the second.
    std::filesystem::remove_all(runs);
    std::filesystem::create_directories(runs);
    AdsPersonlize* s = AddScreen();
    s->IsThisQuarnel = c.quarnel;
    s->OnClickPrivacyPolicy();
    std::string opened;
    // The opener runs as a separate process, so its file may turn up late. The 30 seconds are just
    // a limit: the loop ends as soon as an address is read, and if none comes the comparison fails
    // on an empty string.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (opened.empty() && std::chrono::steady_clock::now() < end) {
      for (const auto& f : std::filesystem::directory_iterator(runs))
        if (f.path().extension() != ".tmp")
          opened.assign(std::istreambuf_iterator<char>(std::ifstream(f.path()).rdbuf()), {});
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(opened, c.url);
  }
}

TEST_F(ConsentTest, TheBundledScreenIsAnsweredThroughItsButtons) {
  // The component types must be registered before the JSON that names them is loaded. The
  // StaticType call below is made for that effect, and its result is ignored.
  engine::RegisterUiTypes();
  game::LocalizedText::StaticType();  // its captions by key
  engine->SetContentRoot(test::ContentFolder());
  std::string error;
  ASSERT_TRUE(engine->LoadObjects("ui/consent_screen.json", &error)) << error;
  StartAds();
  Requests();
  engine::GameObject* screen = engine->FindRoot("AdsConsent");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->activeSelf());
  auto click = [&](const char* path) {
    engine::GameObject* g = screen->Find(path);
    // A fatal assertion inside a lambda leaves the lambda, not the test, so the checks after a
    // missing button still run.
    ASSERT_NE(g, nullptr) << path;
    g->GetComponent<engine::Button>()->Click();
  };
  // Going through the buttons checks the wiring in the bundled JSON, which the tests calling the
  // methods directly don't touch.
  click("AdPanel/ManageButton");
  EXPECT_TRUE(screen->Find("AdPanel/settingBar")->activeSelf());
  click("AdPanel/PersonalisedButton");
  EXPECT_TRUE(screen->Find("AdPanel/AcceptText")->activeSelf());
  EXPECT_TRUE(screen->Find("AdPanel/PersonalisedButton/Personlisedbar")->activeSelf());
  EXPECT_FALSE(screen->Find("AdPanel/UnpersonalisedButton/Unpersonlisedbar")->activeSelf());
  click("AdPanel/ContinueButton");
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_EQ(engine::Prefs::GetInt("npa", -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("PolicyCheck"), 1);
  // Start-up requests were dropped earlier, so a count of 1 also shows that opening the settings
  // and picking a choice asked for no ads.
  EXPECT_EQ(Requests().size(), 1u);  // the banner
}

}  // namespace
}  // namespace adstest
