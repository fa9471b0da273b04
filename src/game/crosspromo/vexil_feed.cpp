#include "game/crosspromo/vexil_feed.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "game/crosspromo/identity_matcher.h"

namespace game {

namespace {

bool Installed(std::string_view adurl, const std::vector<std::string>* installed) {
  return installed && ContainsAny(adurl, *installed);
}

}  // namespace

bool DecodeSlotId(std::string_view slotid, int& screen, char& letter) {
  if (slotid.size() < 2) return false;
  const char digit = slotid[slotid.size() - 2];
  if (digit < '1' || digit > '9') return false;
  screen = digit - '0';
  letter = slotid.back();
  return true;
}

bool ContainsAny(std::string_view text, const std::vector<std::string>& parts) {
  for (const auto& p : parts)
    if (!p.empty() && text.find(p) != std::string_view::npos) return true;
  return false;
}

std::string RotationKey(int screen) { return "Vexil_ADSlot_" + std::to_string(screen - 1); }

bool AdIdentity(std::string_view adurl, std::string_view& identity) {
  const size_t first = adurl.find('=');
  if (first == std::string_view::npos) return false;
  const size_t next = adurl.find('=', first + 1);
  identity =
      adurl.substr(first + 1, next == std::string_view::npos ? std::string_view::npos : next - first - 1);
  return true;
}

MainSelection SelectMainBanners(const Vexil_Feed& feed, const MainSelectionInput& in) {
  MainSelection r;
  const bool reRun = !in.skipInstalledCheck.empty();
  // Eligible slots per screen, by index into the feed (screen s is group s - 1).
  std::vector<std::vector<size_t>> eligible;
  int last = 0;
  for (size_t i = 0; i < feed.slots.size(); ++i) {
    const Vexil_Slot& slot = feed.slots[i];
    int s = 0;
    char letter = 0;
    if (!DecodeSlotId(slot.slotid, s, letter)) {
      r.error = "bad slot id \"" + slot.slotid.substr(0, 40) + "\" at slot " + std::to_string(i);
      return r;
    }
    if (s != last) {
      r.groups.push_back({});
      eligible.push_back({});
      // Screens come in one run each, in ascending order from 1.
      if (static_cast<size_t>(s) != r.groups.size()) {
        r.error = "screen " + std::to_string(s) + " out of order at slot " + std::to_string(i);
        return r;
      }
      r.groups[s - 1].ScreenID = s;
      last = s;
    }
    if (!in.bundleId.empty() && slot.adurl.find(in.bundleId) != std::string::npos) continue;
    const bool admitInstalled =
        reRun && static_cast<size_t>(s - 1) < in.skipInstalledCheck.size() && in.skipInstalledCheck[s - 1];
    if (!admitInstalled && Installed(slot.adurl, in.installed)) continue;
    r.groups[s - 1].SlotIDs.push_back(std::string(1, letter));
    eligible[s - 1].push_back(i);
  }

  bool anyEmpty = false;
  for (const auto& g : r.groups) {
    r.skipInstalledCheck.push_back(g.SlotIDs.empty());
    if (g.SlotIDs.empty()) {
      anyEmpty = true;
      r.logLines.push_back("All games in slot installed (Main) Screen ID: " + std::to_string(g.ScreenID));
    }
  }
  // One re-run at most: a screen left empty by it (all its slots advertise this
  // game) shows no banner, and later screens keep their indices.
  if (anyEmpty && !reRun) {
    r.outcome = SelectionOutcome::ReRun;
    return r;
  }

  for (size_t k = 0; k < eligible.size(); ++k) {
    const int s = static_cast<int>(k) + 1;
    const auto& slots = eligible[k];
    if (slots.empty()) {
      r.urls.emplace_back();
      r.imageUrls.emplace_back();
      continue;
    }
    const std::string key = RotationKey(s);
    // 64-bit: a stored position near INT_MAX must not overflow; any stored value outside the
    // screen's slots starts it again at the first.
    const int64_t stored = in.rotation.get ? in.rotation.get(key, 0) : 0;
    const int64_t count = static_cast<int64_t>(slots.size());
    const int position = (stored >= 0 && stored + 1 < count) ? static_cast<int>(stored + 1) : 0;
    if (s <= 5 && in.isAd[s - 1] && in.rotation.set) in.rotation.set(key, position);
    const Vexil_Slot& chosen = feed.slots[slots[position]];
    r.urls.push_back(chosen.adurl);
    r.imageUrls.push_back(chosen.imgurl);
  }
  r.outcome = SelectionOutcome::Done;
  return r;
}

BackscreenSelection SelectBackscreenBanners(const Vexil_Feed& feed, bool skipInstalledCheck,
                                            const std::vector<std::string>& installed, int limit,
                                            std::vector<std::string>& urls,
                                            std::vector<std::string>& imageUrls,
                                            const std::function<int(int, int)>& randomRange) {
  BackscreenSelection r;
  // The games this pass can accept: the kept URLs' and the feed's.
  std::vector<std::string_view> identities;
  std::string_view id;
  for (const auto& u : urls)
    if (AdIdentity(u, id)) identities.push_back(id);
  for (const auto& slot : feed.slots)
    if (AdIdentity(slot.adurl, id)) identities.push_back(id);
  IdentityMatcher accepted(identities);
  // An accepted URL without "=" has no game to compare with: a later slot that no
  // game before it matches cannot be told apart, and the selection fails.
  std::optional<std::string> withoutId;
  auto accept = [&](const std::string& adurl) {
    if (withoutId) return;  // later ones are never compared
    if (AdIdentity(adurl, id))
      accepted.Accept(id);
    else
      withoutId = adurl;
  };
  for (const auto& u : urls) accept(u);

  for (size_t i = 0; i < feed.slots.size(); ++i) {
    const Vexil_Slot& slot = feed.slots[i];
    int s = 0;
    char letter = 0;
    if (!DecodeSlotId(slot.slotid, s, letter)) {
      r.error = "bad slot id \"" + slot.slotid.substr(0, 40) + "\" at slot " + std::to_string(i);
      return r;
    }
    r.logLines.push_back(std::to_string(s));
    const bool installedGame = !skipInstalledCheck && ContainsAny(slot.adurl, installed);
    const bool duplicate = accepted.Matches(slot.adurl);
    if (!duplicate && withoutId) {
      r.error = "accepted ad URL without \"=\": " + withoutId->substr(0, 80);
      return r;
    }
    if (!installedGame && !duplicate) {
      urls.push_back(slot.adurl);
      imageUrls.push_back(slot.imgurl);
      accept(slot.adurl);
    }
  }
  if (!skipInstalledCheck && urls.size() < static_cast<size_t>(std::max(limit, 0))) {
    r.outcome = SelectionOutcome::ReRun;
    return r;
  }
  const int count = static_cast<int>(std::min(urls.size(), imageUrls.size()));
  for (int i = 0; i < count; ++i) {
    int j = randomRange ? randomRange(i, count) : i;
    if (j < i || j >= count) j = i;
    std::swap(urls[i], urls[j]);
    std::swap(imageUrls[i], imageUrls[j]);
  }
  r.outcome = SelectionOutcome::Done;
  return r;
}

}  // namespace game
