// ScriptedAdNetwork: the ads SDK for tests and the console. Nothing loads or
// ends on its own: FinishLoad ends a pending load, FinishShown ends the ad on
// screen, each raising its events at once on the calling (main) thread.
#pragma once

#include "sdk/ads/ad_network.h"

namespace sdk::ads {

class ScriptedAdNetwork final : public AdNetwork {};

}  // namespace sdk::ads
