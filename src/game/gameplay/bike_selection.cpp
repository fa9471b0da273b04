// Switching bikes during a ride: the panel shows one bike's picture, statistics and lock state;
// a bike unlocks while the coin balance or the ride's video count reaches its threshold.
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/show.h"
#include "game/gameplay/game_manager.h"
#include "game/progress/coins.h"
#include "game/progress/keys.h"
#include "game/progress/sound_setting.h"
#include "game/texts/localized_text.h"

namespace game {

using namespace engine;

// Freezes game time and mutes the listener until CloseBikeSelection undoes both. No counts from
// zero: 2 is shown as bike 3, with speed 90, engine 49 and steering 22.
void GameManager::OpenBikeSelection(int No) {
  Time::SetTimeScale(0);
  AudioListener::SetVolume(0);
  SetText(BikeNoText, std::to_string(No + 1));
  const int speed = 15 * No + 60, engine = 7 * No + 35, steer = 6 * No + 10;
  SetText(SpeedStat, std::to_string(speed));
  SetText(EngineStat, std::to_string(engine));
  SetText(SteerStat, std::to_string(steer));
  // Each bar shows its figure as a share of a fixed full scale: speed 90 fills 90 / 200 = 0.45.
  SetFill(SpeedStatImg, static_cast<float>(speed) / 200);
  SetFill(EngineStatImg, static_cast<float>(engine) / 100);
  SetFill(SteerStatImg, static_cast<float>(steer) / 70);
  // The shown picture takes on the chosen bike's one.
  if (No >= 0 && No < static_cast<int>(BikePngs.size()))
    if (Image* from = BikePngs[static_cast<size_t>(No)].get())
      if (Image* to = BikeImg.get()) {
        to->sprite = from->sprite;
        to->SetSpritePixels(from->spritePixels());
        to->color = from->color;
      }
  PlayerToSelect = No;

  const int watched = Prefs::GetInt(Keys::TotalWatchedVideos, Keys::TotalWatchedVideosDefault);
  // Reaching either threshold unlocks. No 3 stays locked only while the balance is under 3000 and
  // the count under 30. No 0 has zero thresholds, so with a count of zero or more it returns
  // below, before the division by No.
  const bool locked = CoinBalance() < No * 1000 && watched < No * 10;
  Show(lockObj, locked);
  Show(BikeSelectionPanel, true);
  if (!locked) return;
  const std::string n = std::to_string(No);
  Localize(PriceTxt, "bikes.price", {std::to_string(No * 1000)});
  // Appending a zero writes No * 10, the video threshold, as text.
  SetText(PriceVideosText, n + "0");
  SetText(TotalVodesWatched, std::to_string(watched) + "/" + n + "0");
  // The share of the bar for ten videos: No 3 with 12 watched fills 1/3 * 12 * 0.1 = 0.4.
  ValueForVideoFillBar = 1.f / static_cast<float>(No);
  SetFill(VideosFillImg, ValueForVideoFillBar * static_cast<float>(watched) * 0.1f);
}

void GameManager::CloseBikeSelection() {
  Show(BikeSelectionPanel, false);
  Time::SetTimeScale(1);
  // The volume comes from the sound setting, not a fixed 1, so closing the panel does not override
  // the player's choice.
  AudioListener::SetVolume(SoundSettingVolume());
}

// Acts on the bike OpenBikeSelection last showed, which it left in PlayerToSelect.
void GameManager::SelectPlayer() {
  ClickSound();
  Prefs::SetInt(Keys::PlayerNo, PlayerToSelect);
  CreatePlayer();
  CloseBikeSelection();
}

// Reopening the panel for the same bike works out its lock state and video bar again from the
// raised count. RewardedFuel raises the same count.
void GameManager::RewardForCar() {
  Prefs::SetInt(Keys::TotalWatchedVideos,
                Prefs::GetInt(Keys::TotalWatchedVideos, Keys::TotalWatchedVideosDefault) + 1);
  OpenBikeSelection(PlayerToSelect);
}

}  // namespace game
