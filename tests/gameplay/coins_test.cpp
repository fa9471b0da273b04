// The coin balance through the ride: a first start banks the 100 the player is shown, every
// payout is banked whole the moment it is earned while the label counts up to it, sums stop at
// the largest balance, and a damaged negative balance counts as none.
#include "game/progress/coins.h"

#include <climits>
#include <string>

#include "ride_fixture.h"

using namespace engine;

namespace test {
namespace {

class Coins : public Ride {
 protected:
  void Ready() {
    Load();
    Run(3.2f);  // the bike exists and the riding display is open
  }
  int stored() const { return Prefs::GetInt("GameScore", -1); }
  std::string label() const { return gm->Cash_text->text; }
  void WinAMission() {
    gm->CurrentMissionNo = 0;
    gm->GO();
    gm->MissionComplete();
  }
};

TEST_F(Coins, FirstStartBanksTheBalanceItShows) {
  Ready();
  EXPECT_EQ(stored(), 100);
  EXPECT_EQ(label(), "100");
  WinAMission();
  EXPECT_EQ(stored(), 200) << "the first win adds to the 100 shown";
  EXPECT_EQ(label(), "200");
  EXPECT_EQ(gm->Cash_text_win->text, "200");
}

TEST_F(Coins, VideoIsBankedWholeWhenEarnedAndOnlyTheLabelCountsUp) {
  Ready();
  gm->RewardForCoin();
  EXPECT_EQ(stored(), 400) << "a fresh player's first video: 100 + 300, banked at once";
  EXPECT_EQ(label(), "100") << "the label waits for the coin pictures";
  Run(2.9f);  // counting
  const int shown = std::stoi(label());
  EXPECT_GT(shown, 100);
  EXPECT_LT(shown, 400);
  EXPECT_EQ(stored(), 400);
  Run(8);
  EXPECT_EQ(label(), "400");
  EXPECT_FALSE(gm->IsInvoking("CoinsAnim"));
}

TEST_F(Coins, OverlappingVideosBankBothAndTheLabelNeverRunsBack) {
  Prefs::SetInt("GameScore", 1000);
  Ready();
  gm->RewardForCoin();
  Run(2.8f);  // the first count-up is under way
  gm->RewardForCoin();
  EXPECT_EQ(stored(), 1600);
  int last = 0;
  bool backwards = false;
  for (int i = 0; i < 60 * 12; ++i) {
    e->Frame(1.f / 60);
    const int shown = std::stoi(label());
    backwards |= shown < last;
    last = shown;
  }
  EXPECT_FALSE(backwards);
  EXPECT_EQ(label(), "1600");
  EXPECT_EQ(stored(), 1600);
}

TEST_F(Coins, AddingStopsAtTheLargestBalance) {
  struct Case {
    int before, coins, after, added;
  } cases[] = {
      {100, 300, 400, 300},     {INT_MAX - 100, 300, INT_MAX, 100},
      {INT_MAX, 1, INT_MAX, 0}, {-5, 150, 150, 150},  // a damaged balance counts as none
      {50, 0, 50, 0},
  };
  for (const Case& c : cases) {
    Prefs::SetInt("GameScore", c.before);
    EXPECT_EQ(game::AddCoins(c.coins), c.added) << c.before << " + " << c.coins;
    EXPECT_EQ(stored(), c.after) << c.before << " + " << c.coins;
  }
  EXPECT_TRUE(Log::Contains("The coin balance is full"));
}

TEST_F(Coins, RidePayoutsSaturate) {
  Prefs::SetInt("GameScore", 2147483600);
  Ready();
  gm->RewardForCoin();
  EXPECT_EQ(stored(), INT_MAX);
  Run(8);
  EXPECT_EQ(label(), "2147483647");
  WinAMission();
  EXPECT_EQ(stored(), INT_MAX);
  EXPECT_EQ(gm->Cash_text_win->text, "2147483647");
}

TEST_F(Coins, NegativeBalanceReadsAsNone) {
  Prefs::SetInt("GameScore", -40);
  Ready();
  EXPECT_EQ(label(), "0");
  EXPECT_TRUE(Log::Contains("GameScore holds -40: counting it as 0 coins"));
  WinAMission();
  EXPECT_EQ(stored(), 100);
  EXPECT_EQ(label(), "100");
}

}  // namespace
}  // namespace test
