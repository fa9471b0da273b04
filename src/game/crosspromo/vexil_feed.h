// The cross-promotion feed: its parsed document and the two selection passes
// (main banners per screen with a stored rotation, back-screen banners drawn at
// random from distinct games). Pure functions over the document: no engine, no
// store, no network, so they can be driven by tests and the fuzzer alike.
//
// Feed text: { "slots": [ { "slotid": "31", "adurl": "...?id=com.x", "imgurl": "...png?7" }, ... ] }
// "slotid": its second-to-last character is the screen number 1-9, its last one the slot's letter.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace game {

struct Vexil_Slot {
  std::string slotid, adurl, imgurl;  // a missing or non-text member reads as ""
};

// A parsed feed document, slots in document order.
struct Vexil_Feed {
  std::vector<Vexil_Slot> slots;
};

// One screen of the main selection: its number and one letter per eligible slot.
struct Vexil_Grouping {
  int ScreenID = 0;
  std::vector<std::string> SlotIDs;
  static void Describe(engine::RecordBuilder<Vexil_Grouping>& b) {
    b.field("ScreenID", &Vexil_Grouping::ScreenID).field("SlotIDs", &Vexil_Grouping::SlotIDs);
  }
};

// Parses feed text; `reversed` puts the last slot first (the main pipeline's order).
// Malformed JSON fails with `error`; a missing or non-array "slots" gives no slots.
bool ParseVexilFeed(std::string_view text, bool reversed, Vexil_Feed& out, std::string& error);

// Screen number (1-9) and letter of a slot id; false when it is shorter than two
// characters or its screen character is not a digit 1-9.
bool DecodeSlotId(std::string_view slotid, int& screen, char& letter);

// True when `text` contains a non-empty entry of `parts`.
bool ContainsAny(std::string_view text, const std::vector<std::string>& parts);

// The store key of a screen's rotation position: "Vexil_ADSlot_" + (screen - 1).
std::string RotationKey(int screen);

// Where rotation positions live (the player prefs in the game).
struct RotationStore {
  std::function<int(const std::string& key, int defaultValue)> get;
  std::function<void(const std::string& key, int value)> set;
};

enum class SelectionOutcome { Done, ReRun, Failed };

struct MainSelection {
  SelectionOutcome outcome = SelectionOutcome::Failed;
  std::vector<Vexil_Grouping> groups;
  std::vector<bool> skipInstalledCheck;      // for the re-run: true for screens that had no eligible slot
  std::vector<std::string> urls, imageUrls;  // one entry per screen; "" for a screen with no banner
  std::vector<std::string> logLines;         // for the engine log
  std::string error;                         // why it failed
};

struct MainSelectionInput {
  std::vector<bool> skipInstalledCheck;  // empty on a first run
  std::string_view bundleId;
  const std::vector<std::string>* installed = nullptr;
  std::array<bool, 5> isAd{};  // screens 1-5 store their rotation
  RotationStore rotation;
};

// Groups the slots by screen, drops this game and installed games (a re-run admits
// installed games on the screens its list marks), and picks one slot per screen,
// advancing each stored rotation by one. A first run that leaves a screen empty asks
// for a re-run; a re-run never asks again: a screen that is still empty gets "".
MainSelection SelectMainBanners(const Vexil_Feed& feed, const MainSelectionInput& in);

struct BackscreenSelection {
  SelectionOutcome outcome = SelectionOutcome::Failed;
  std::vector<std::string> logLines;
  std::string error;
};

// Adds the feed's distinct, not installed games to `urls` / `imageUrls` (kept from a
// previous run); with fewer than `limit`, asks for a re-run that admits installed ones.
// When done, shuffles both lists together with `randomRange(min, maxExclusive)`.
BackscreenSelection SelectBackscreenBanners(const Vexil_Feed& feed, bool skipInstalledCheck,
                                            const std::vector<std::string>& installed, int limit,
                                            std::vector<std::string>& urls,
                                            std::vector<std::string>& imageUrls,
                                            const std::function<int(int, int)>& randomRange);

// The game identity of an ad URL: the text between its first "=" and the next "=" (or
// the end); false when it has no "=".
bool AdIdentity(std::string_view adurl, std::string_view& identity);

}  // namespace game
