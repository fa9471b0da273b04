// The build settings the cross-promotion reads (crosspromo.*, app.bundle_id,
// host.store_schemes), copied once at start so components need no settings file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Settings;
}

namespace game {

struct CrossPromoSettings {
  std::string feedUrl;            // main feed; may be file:// (the bundled one)
  std::string feedUrlBackscreen;  // back-screen feed
  std::string bundleId = "com.northbendgames.lanesplit";
  std::vector<std::string> packagePrefixes{"com.northbendgames.", "com.northbend.arcade."};
  std::string packageListClass = "com.northbendgames.crosspromo.PackageList";
  std::string cacheFolder = "crosspromo_cache";  // one folder name inside the data folder
  std::vector<std::string> linkSchemes{"http", "https", "market"};
  std::size_t maxFeedBytes = std::size_t(1) << 20;
  std::size_t maxImageBytes = std::size_t(4) << 20;
  // Banners are drawn stretched over a 512 x 128 widget: larger pictures shrink to it
  // as they decode. A picture decodes whole before it shrinks, so pictures over 2 Mpx
  // (8 MB of pixels, 2048 x 1024) are refused: a hostile feed's decodes then hold
  // tens of megabytes at most, not hundreds.
  int bannerWidth = 512, bannerHeight = 128;
  std::size_t maxBannerPixels = std::size_t(2048) * 1024;
  std::size_t memoryCacheBytes = std::size_t(32) << 20;  // decoded banners kept for rebuilds
  long timeoutMs = 15000;                                // whole request
};

// Copies the settings (and hands the desktop installed-package list to the SDK).
void ConfigureCrossPromo(const engine::Settings& settings);
// Tests: sets them directly.
void SetCrossPromoSettings(CrossPromoSettings settings);
const CrossPromoSettings& CurrentCrossPromoSettings();

}  // namespace game
