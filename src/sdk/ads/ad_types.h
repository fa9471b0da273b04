// Plain types of the mobile ads SDK: ad kinds, requests with string extras,
// banner sizes and anchors, rewards and errors.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk::ads {

enum class AdKind { Interstitial, Banner, Rewarded, RewardedInterstitial };

// "interstitial", "banner", "rewarded", "rewarded_interstitial".
const char* KindName(AdKind kind);
// False for any other text.
bool KindFromName(std::string_view name, AdKind& out);

// What the game sends with every load: string extras, in the order added.
struct AdRequest {
  std::vector<std::pair<std::string, std::string>> extras;
  AdRequest& AddExtra(std::string key, std::string value) {
    extras.emplace_back(std::move(key), std::move(value));
    return *this;
  }
};

// Banner size in density-independent pixels; the smart banner spans the screen width.
struct AdSize {
  int width = 320;
  int height = 50;
  bool smart = false;

  static AdSize Banner() { return {320, 50}; }
  static AdSize MediumRectangle() { return {300, 250}; }
  static AdSize IABBanner() { return {468, 60}; }
  static AdSize Leaderboard() { return {728, 90}; }
  static AdSize SmartBanner() { return {0, 50, true}; }
  bool operator==(const AdSize&) const = default;
};

// Where a banner sits; Custom means the screen coordinates given with it.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

struct AdError {
  std::string message;
};

// Revenue report of a shown ad (micros of the currency).
struct AdValue {
  long long valueMicros = 0;
  std::string currencyCode = "USD";
};

}  // namespace sdk::ads
