/*
 * Both links go through one helper that takes an address from the current ads configuration, hands
 * it to the host and passes the host's answer back.
 */
#include "game/frontend/store_links.h"

#include <string>

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "game/ads/ads_config.h"

namespace game::StoreLinks {

namespace {
bool Open(const std::string& url, const char* what) {
  engine::Host* host = engine::Host::Current();
  // Without an address or a host, the request ends in a log line and false.
  if (url.empty() || !host) {
    engine::Log::Info(std::string("No ") + what + " to open");
    return false;
  }
  return host->OpenUrl(url);
}
}  // namespace

bool OpenStorePage() { return Open(AdsConfig::Current().storePage, "store page"); }
bool OpenDeveloperPage() { return Open(AdsConfig::Current().developerPage, "developer page"); }

}  // namespace game::StoreLinks
