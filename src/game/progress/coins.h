// The coin balance and the only way coins are added to it. Every payout credits its whole reward
// the moment it is earned, so leaving a scene or losing the process mid-animation loses nothing;
// the count-ups on screen only animate labels. Sums stop at the largest int rather than wrap, and
// a balance damaged into a negative number counts as none.
#pragma once

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/progress/keys.h"

namespace game {

// What the player has; a store that holds no balance yet has the opening 100.
inline int CoinBalance() {
  const int coins = engine::Prefs::GetInt(Keys::GameScore, Keys::GameScoreShownDefault);
  if (coins >= 0) return coins;
  engine::Log::Warning("GameScore holds " + std::to_string(coins) + ": counting it as 0 coins");
  return 0;
}

// On a first start, writes down the opening balance the player is shown, so the store and the
// labels agree from the start.
inline void StoreOpeningBalance() {
  if (!engine::Prefs::HasKey(Keys::GameScore))
    engine::Prefs::SetInt(Keys::GameScore, Keys::GameScoreShownDefault);
}

// Credits `coins` and returns how many were credited: fewer once the balance is full.
inline int AddCoins(int coins) {
  if (coins <= 0) return 0;
  const int before = CoinBalance();
  const int added = std::min(coins, INT_MAX - before);
  engine::Prefs::SetInt(Keys::GameScore, before + added);
  if (added < coins)
    engine::Log::Warning("The coin balance is full: " + std::to_string(coins - added) + " coins not added");
  return added;
}

// A balance label that counts up to coins already credited, one coin per step. Payouts that
// overlap add to what is still to count, so the label never runs backwards.
class CoinCountUp {
 public:
  void Credit(int coins) { toCount_ += AddCoins(coins); }
  // One more coin on the label; returns what the label shows now.
  int Step() {
    if (toCount_ > 0) --toCount_;
    return Shown();
  }
  int Shown() const { return std::max(0, CoinBalance() - toCount_); }
  bool done() const { return toCount_ == 0; }

 private:
  int toCount_ = 0;
};

}  // namespace game
