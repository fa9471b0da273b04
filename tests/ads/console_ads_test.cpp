// The console's ads, analytics and network commands.
#include "ads_fixture.h"
#include "console.h"
#include "engine/store/prefs.h"
#include "game/ads/analytics_events.h"

namespace adstest {
namespace {

using ConsoleAdsTest = AdsFixture;

// The commands run as one session in which each answer depends on the ones before: requests are
// listed, one rewarded load is completed, the ad is shown and then finished. Moving a line changes
// what the later ones answer.
TEST_F(ConsoleAdsTest, RequestsLoadsShowsAndFinishesAds) {
  app::Console console(*engine);
  engine::Prefs::SetInt("AdForCoin", 1);
  AddRide();
  EXPECT_EQ(console.Execute("frames 1"), "ok");
  // Reading the requests also empties the list, so the answer is kept in a string for both checks;
  // the same command asked again gives an empty list.
  const std::string first = *console.Execute("ads requests");
  EXPECT_EQ(
      first.rfind(
          R"(ok [{"kind":"interstitial","unit":"ca-app-pub-5550123400000042/1000000001","extras":{"npa":"1"}},)",
          0),
      0u)
      << first;
  // The closing bracket in the pattern makes this the last request of the list, not just one
  // somewhere in it.
  EXPECT_NE(
      first.find(
          R"({"kind":"rewarded_interstitial","unit":"ca-app-pub-5550123400000042/4000000001","extras":{}}])"),
      std::string::npos);
  EXPECT_EQ(console.Execute("ads requests"), "ok []");
  EXPECT_EQ(console.Execute("ads shown"), "ok none");
  EXPECT_EQ(console.Execute("ads load rewarded 2 ok"), "ok");
  EXPECT_EQ(console.Execute("get AdmobManager.rewardBasedVideo2"), R"(ok "loaded")");
  EXPECT_EQ(console.Execute("call AdmobManager.ShowRewardBasedVideo"), "ok");
  EXPECT_EQ(console.Execute("ads shown"), R"(ok {"kind":"rewarded","slot":2})");
  EXPECT_EQ(console.Execute("ads finish reward"), "ok");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"ride.RewardForCoin"}));
  // The reward outcome has already taken the ad off the screen, so a further close has nothing to
  // end.
  EXPECT_EQ(console.Execute("ads finish close"), "error no ad on screen");
  EXPECT_EQ(console.Execute("ads load banner 0 ok"), "error no pending banner load for slot 0");
  // Malformed lines get the usage text: a missing subcommand, a slot that is no number, an unknown
  // kind or outcome, and a stray argument.
  for (const char* bad : {"ads", "ads load rewarded x ok", "ads load video 0 ok", "ads load rewarded 0 maybe",
                          "ads finish", "analytics now"})
    EXPECT_EQ(console.Execute(bad)->rfind("error usage", 0), 0u) << bad;
}

TEST_F(ConsoleAdsTest, AnalyticsEventsAndNetworkReachability) {
  app::Console console(*engine);
  game::AnalyticsEvents::OutOfFuel();
  // Parameters are printed as a list of pairs because a name may repeat: "Mode" occurs twice here,
  // which an object keyed by name could not hold.
  EXPECT_EQ(console.Execute("analytics"),
            R"(ok [{"name":"OutOfFuel","params":[["Mode","FuelEnd"],["Mode","You're out of fuel"]]}])");
  EXPECT_EQ(console.Execute("analytics"), "ok []");
  EXPECT_EQ(console.Execute("network off"), "ok");
  EXPECT_EQ(console.Execute("network"), "ok off");
  // Asks the host itself, so the command must have changed what the game sees and not only its own
  // answer.
  EXPECT_FALSE(host->NetworkReachable());
  EXPECT_EQ(console.Execute("network on"), "ok");
  EXPECT_EQ(console.Execute("network"), "ok on");
  EXPECT_EQ(console.Execute("network maybe"), "error usage: network [on|off]");
}

}  // namespace
}  // namespace adstest
