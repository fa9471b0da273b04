/*
 * Simulates an ad network on a clock: each load gets a due time and a fill result when it starts,
 * and Tick completes the loads that have come due. Starting a show stamps the time and opens the
 * overlay; later ticks work out the countdown from that stamp, and the close button hands the
 * earned flag to FinishShown. Each Tick ends by passing the visible banners to the overlay.
 */
#include "sdk/ads/desktop_network.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sdk/ads/desktop_overlay.h"

namespace sdk::ads {

DesktopAdNetwork::DesktopAdNetwork(DesktopAdConfig config)
    : config_(std::move(config)), random_(config_.seed), overlay_(std::make_unique<DesktopAdOverlay>()) {}

DesktopAdNetwork::~DesktopAdNetwork() = default;

void DesktopAdNetwork::LoadStarted(Load& load) {
  load.due = now_ + config_.latencySeconds;
  // Decided when the load starts, with one draw per load, so a seed repeats the same sequence of
  // results. Draws lie in [0, 1): a rate of 1 always fills and a rate of 0 never does.
  load.fills = std::uniform_real_distribution<double>(0, 1)(random_) < config_.fillRate;
}

void DesktopAdNetwork::ShowStarted() {
  shownAt_ = now_;
  earned_ = false;
  overlay_->Open(
      onScreen_->kind(), onScreen_->unitId(), [this] { Close(); }, Words());
}

void DesktopAdNetwork::ShowEnded() { overlay_->Close(); }

const AdWords& DesktopAdNetwork::Words() const {
  static const AdWords english;
  return config_.words ? config_.words() : english;
}

float DesktopAdNetwork::secondsLeft() const {
  if (!onScreen_) return 0;
  const bool rewarded =
      onScreen_->kind() == AdKind::Rewarded || onScreen_->kind() == AdKind::RewardedInterstitial;
  const double length = rewarded ? config_.rewardedSeconds : config_.interstitialSeconds;
  // Clamped at zero: a 5 s ad shown at 10.0 has 2 s left at 13.0 and 0 from 15.0 on.
  return static_cast<float>(std::max(0.0, length - (now_ - shownAt_)));
}

void DesktopAdNetwork::Tick(double realNow) {
  AdNetwork::Tick(realNow);
  // Only loads due now: a handler that asks again starts a load for a later frame. A replay
  // ends loads as the recording says instead.
  std::vector<std::pair<uint64_t, bool>> due;
  // Ids are copied out first, so handlers run only after the walk over loads_ has ended.
  for (const Load& l : loads_)
    if (l.due <= now_ && !replaying()) due.emplace_back(l.id, l.fills);
  const bool online = !config_.online || config_.online();
  ticking_ = true;
  for (auto [id, fills] : due) {
    if (!online)
      CompleteLoad(id, false, "Network error");
    else
      CompleteLoad(id, fills, "No fill");
  }
  ticking_ = false;

  if (onScreen_) {
    const bool rewarded =
        onScreen_->kind() == AdKind::Rewarded || onScreen_->kind() == AdKind::RewardedInterstitial;
    const float left = secondsLeft();
    // Stays set until the next ShowStarted; an interstitial never sets it.
    if (rewarded && left <= 0) earned_ = true;
    // Rounded up: 4.2 s left reads as 5, and 0 appears only once the time is over.
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
    const AdWords& w = Words();
    if (rewarded)
      overlay_->SetCountdown(earned_ ? w.rewardEarned : Fill(w.rewardIn, seconds));
    else
      overlay_->SetCountdown(left > 0 ? Fill(w.endsIn, seconds) : w.closeToContinue);
  }
  std::vector<std::shared_ptr<BannerView>> visible;
  for (auto& b : LiveBanners())
    if (b->visible()) visible.push_back(b);
  // Called even with an empty list, which is how the last hidden or destroyed banner leaves the
  // screen.
  overlay_->SyncBanners(visible, Words());
}

}  // namespace sdk::ads
