// Console commands of the adverts, analytics and network reachability:
//   ads requests                   every ad request since the previous call, as a JSON array
//   ads load KIND SLOT ok|fail     ends the pending load of that slot (scripted network)
//   ads shown                      the ad on screen as {"kind": ..., "slot": N}, or none
//   ads finish reward|close        the ad on screen ends, with or without its reward
//   analytics                      every analytics event since the previous call, as a JSON array
//   network [on|off]               the device's reachability as the game sees it
// KIND: interstitial, banner, rewarded, rewarded_interstitial.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The answer line when `command` is one of these, else nothing.
std::optional<std::string> RunAdsCommand(std::string_view command, std::string_view args);

}  // namespace app
