/*
 * Keeps one settings object for the whole cross-promotion, filled from the engine's settings or
 * set directly. Readers get a reference to it, so a later change shows through references they
 * already hold.
 */
#include "game/crosspromo/crosspromo_settings.h"

#include "engine/host/settings.h"
#include "sdk/packages/package_list.h"

namespace game {
namespace {
CrossPromoSettings current_;
}

void ConfigureCrossPromo(const engine::Settings& settings) {
  CrossPromoSettings s;
  s.feedUrl = settings.GetUrl("crosspromo.feed_url");
  s.feedUrlBackscreen = settings.GetUrl("crosspromo.feed_url_backscreen");
  s.bundleId = settings.GetString("app.bundle_id");
  s.packagePrefixes = settings.GetStringList("crosspromo.package_prefixes");
  s.packageListClass = settings.GetString("crosspromo.package_list_class");
  s.cacheFolder = settings.GetString("crosspromo.cache_folder");
  // Replaces the default list, so "market" is accepted only if host.store_schemes names it.
  s.linkSchemes = {"http", "https"};
  for (const auto& scheme : settings.GetStringList("host.store_schemes")) s.linkSchemes.push_back(scheme);
  // Kilobytes to bytes: 1024 becomes 1048576.
  s.maxFeedBytes = static_cast<std::size_t>(settings.GetInt("crosspromo.max_feed_kb")) << 10;
  s.maxImageBytes = static_cast<std::size_t>(settings.GetInt("crosspromo.max_image_kb")) << 10;
  s.timeoutMs = static_cast<long>(settings.GetFloat("crosspromo.timeout_seconds") * 1000);
  // Stored in one step, once every value has been read.
  current_ = std::move(s);
  sdk::packages::SetInstalled(settings.GetStringList("crosspromo.installed_packages"));
}

void SetCrossPromoSettings(CrossPromoSettings settings) { current_ = std::move(settings); }
const CrossPromoSettings& CurrentCrossPromoSettings() { return current_; }

}  // namespace game
