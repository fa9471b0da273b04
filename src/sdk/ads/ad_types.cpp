/*
 * Converts ad kinds to text names and back through one table, whose order must match the AdKind
 * enumerators because the enum value is the index.
 */
#include "sdk/ads/ad_types.h"

namespace sdk::ads {

namespace {
constexpr const char* kKindNames[] = {"interstitial", "banner", "rewarded", "rewarded_interstitial"};
}

const char* KindName(AdKind kind) { return kKindNames[static_cast<int>(kind)]; }

// `out` is written only on a match; otherwise it keeps its old value.
bool KindFromName(std::string_view name, AdKind& out) {
  for (int i = 0; i < 4; ++i)
    if (name == kKindNames[i]) return out = static_cast<AdKind>(i), true;
  return false;
}

}  // namespace sdk::ads
