// The start scene: launches counted towards the rating prompt, the prompt on the third launch,
// both rating paths, dismissal for good, and its click analytics.
#include "game/frontend/start_scene.h"

#include "frontend_fixture.h"
#include "game/ads/ads_personlize.h"

using namespace engine;

namespace fe {
namespace {

// Launches the start scene on a store prepared by each test and follows the stored launch count,
// the rating prompt and the hand-over to the menu, scene 1. The count in "review" drives it: below
// 2 a launch adds one and moves on, at 2 the prompt shows and the scene waits, and 5 ends the
// asking. Start looks the scene object up anew, since every Launch reloads the scene and makes
// earlier pointers stale.
game::StartScene* Start(Engine& e) { return e.FindObjectOfType<game::StartScene>(); }

TEST_F(Game, LaunchesAreCountedAndTheThirdShowsThePrompt) {
  Prefs::SetInt("PolicyCheck", 1);  // consent given on an earlier run
  for (int launch = 1; launch <= 2; ++launch) {
    Launch();
    EXPECT_EQ(Prefs::GetInt("review"), launch);
    ASSERT_NE(Start(*e), nullptr);
    EXPECT_FALSE(Shown(Start(*e)->starPanel));
    EXPECT_FALSE(Shown(Start(*e)->LoadingPanel));
    // Stops just short of the 2 s hand-over, and the next 0.2 s crosses it, so both an early and a
    // late switch would fail.
    Run(1.9f);
    EXPECT_EQ(e->activeScene(), 0) << "launch " << launch;
    Run(0.2f);
    EXPECT_EQ(e->activeScene(), 1) << "the menu 2 s after launch " << launch;
  }
  Launch();
  game::StartScene* s = Start(*e);
  EXPECT_TRUE(Shown(s->starPanel));
  EXPECT_EQ(Prefs::GetInt("review"), 2) << "the prompt does not count";
  for (auto& star : s->starImage) EXPECT_FALSE(Shown(star));
  Run(5);
  EXPECT_EQ(e->activeScene(), 0) << "the scene waits for the player";
}

TEST_F(Game, LowRatingThanksAsksAgainLaterAndGoesOn) {
  Prefs::SetInt("PolicyCheck", 1);
  // Stands for two counted launches, so the next one shows the prompt.
  Prefs::SetInt("review", 2);
  Launch();
  game::StartScene* s = Start(*e);
  s->Stars(2);
  EXPECT_TRUE(Shown(s->starImage[0]));
  EXPECT_TRUE(Shown(s->starImage[1]));
  EXPECT_FALSE(Shown(s->starImage[2]));
  Run(0.55f);
  EXPECT_FALSE(Shown(s->starPanel));
  EXPECT_TRUE(Shown(s->thankyouPanel));
  EXPECT_EQ(Prefs::GetInt("review"), 0);
  // Now 1.55 s after the tap: the prompt closed at about 0.5 s and the thanks lasted 1 s. The menu
  // is due at about 2.5 s, between the checks at 2.45 s and 2.55 s.
  Run(1.0f);
  EXPECT_FALSE(Shown(s->thankyouPanel)) << "thanks for 1 s";
  Run(0.9f);
  EXPECT_EQ(e->activeScene(), 0);
  Run(0.1f);
  EXPECT_EQ(e->activeScene(), 1) << "the menu 2 s after the thanks";
  EXPECT_TRUE(host->opened.empty());
  // Asked again on the third launch after that.
  Launch();
  Launch();
  Launch();
  EXPECT_TRUE(Shown(Start(*e)->starPanel));
}

TEST_F(Game, HighRatingOpensTheStorePageAndNeverAsksAgain) {
  Prefs::SetInt("PolicyCheck", 1);
  Prefs::SetInt("review", 2);
  Launch();
  game::StartScene* s = Start(*e);
  s->Stars(4);
  // A high rating closes after about 1 s, where a low one takes 0.5 s, so at 0.9 s no link may
  // have been opened yet.
  Run(0.9f);
  EXPECT_TRUE(host->opened.empty());
  Run(0.2f);
  EXPECT_EQ(Prefs::GetInt("review"), 5);
  ASSERT_EQ(host->opened.size(), 1u);
  EXPECT_EQ(host->opened[0], game::AdsConfig::Current().storePage);
  EXPECT_FALSE(Shown(s->starPanel));
  EXPECT_FALSE(Shown(s->thankyouPanel)) << "a high rating gets no thank-you panel";
  EXPECT_TRUE(Logged("asaddd"));
  Run(2.1f);
  EXPECT_EQ(e->activeScene(), 1);
  for (int i = 0; i < 3; ++i) Launch();
  EXPECT_FALSE(Shown(Start(*e)->starPanel));
}

TEST_F(Game, DismissingThePromptStoresFiveAndStays) {
  Prefs::SetInt("PolicyCheck", 1);
  Prefs::SetInt("review", 2);
  Launch();
  game::StartScene* s = Start(*e);
  s->OffStar_Panel();
  EXPECT_FALSE(Shown(s->starPanel));
  EXPECT_EQ(Prefs::GetInt("review"), 5);
  Run(5);
  EXPECT_EQ(e->activeScene(), 0);
  // The title's own button goes on.
  s->LoadNextScene();
  e->Frame(1.f / 60);
  EXPECT_EQ(e->activeScene(), 1);
}

TEST_F(Game, TheConsentScreenIsAnsweredBeforeTheMenuLoads) {
  Launch();  // fresh install: the consent screen is up
  auto* consent = e->FindObjectOfType<game::AdsPersonlize>();
  ASSERT_NE(consent, nullptr);
  Run(5);
  EXPECT_EQ(e->activeScene(), 0) << "the hand-over waits for the answer";
  EXPECT_EQ(Prefs::GetInt("review"), 1);
  consent->Continue();
  // The 2 s wait ran out long before the answer, so only a short moment is needed once consent is
  // given.
  Run(0.3f);
  EXPECT_EQ(e->activeScene(), 1);
  EXPECT_EQ(Prefs::GetInt("PolicyCheck"), 1);
}

TEST_F(Game, TwoQuickTapsScheduleTwoCloses) {
  Prefs::SetInt("review", 2);
  Launch();
  game::StartScene* s = Start(*e);
  s->Stars(1);
  s->Stars(5);
  // Long enough for both closes: the low rating stores 0 at about 0.5 s, then the high one stores
  // 5 at about 1 s and opens the single link.
  Run(1.1f);
  EXPECT_EQ(Prefs::GetInt("review"), 5) << "the later close (high rating) runs after the low one";
  EXPECT_EQ(host->opened.size(), 1u);
}

TEST_F(Game, StartSceneClicksAreReported) {
  Launch();
  Events();
  Start(*e)->FireBaseEvenetClick("Play");
  auto ev = Events();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].name, "ButtonPressedVaziZodoru");
  sdk::analytics::Parameters want{{"ScreenName", "StartScene"}, {"ButtonClicked", "Play"}};
  EXPECT_EQ(ev[0].params, want);
}

}  // namespace
}  // namespace fe
