// The feed's parsing and the two selection passes, without engine or network.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string_view>

#include "game/crosspromo/vexil_feed.h"

namespace {

using game::SelectionOutcome;

struct Slot {
  std::string id, ad, img;
};

// Bypasses the parser: slots stay in the order written, so a test lists them in ascending screen
// order itself.
game::Vexil_Feed FeedOf(const std::vector<Slot>& slots) {
  game::Vexil_Feed f;
  for (const auto& s : slots) f.slots.push_back({s.id, s.ad, s.img});
  return f;
}

std::string Store(const std::string& pkg) { return "https://play.example/details?id=" + pkg; }

// A rotation store in memory, with the main selection's inputs around it.
struct MainRun {
  std::map<std::string, int> stored;
  std::vector<std::string> installed;
  // Indexed by screen number minus one, like the number at the end of the stored rotation keys.
  std::array<bool, 5> isAd{};
  std::string bundle = "com.me.this";

  game::MainSelection Select(const game::Vexil_Feed& feed, std::vector<bool> skip = {}) {
    game::MainSelectionInput in;
    in.skipInstalledCheck = std::move(skip);
    in.bundleId = bundle;
    in.installed = &installed;
    in.isAd = isAd;
    // The reader checks with count first because operator[] would insert a zero, and tests rely on
    // a key being absent when nothing was stored.
    in.rotation = {[this](const std::string& k, int d) { return stored.count(k) ? stored[k] : d; },
                   [this](const std::string& k, int v) { stored[k] = v; }};
    return game::SelectMainBanners(feed, in);
  }
  // As the manager runs it: a first run, and its one re-run when asked.
  game::MainSelection Rebuild(const game::Vexil_Feed& feed) {
    auto r = Select(feed);
    // The flags from the first run tell the second which screens may show installed games.
    // Whatever the second run returns is final, so there is no loop.
    if (r.outcome == SelectionOutcome::ReRun) r = Select(feed, r.skipInstalledCheck);
    return r;
  }
};

// The first character of a slot id is its screen number. Reversing 3a, 2a, 1a gives screens 1, 2,
// 3, which the selection accepts; unreversed, the list starts at 3 and fails. The unknown member
// beside the slots is ignored.
TEST(VexilFeed, ServedHighestScreenFirstIsReversedIntoScreenOrder) {
  const std::string text = R"({"other": 1, "slots": [
    {"slotid": "3a", "adurl": "=c3", "imgurl": "http://h/c3.png"},
    {"slotid": "2a", "adurl": "=b2", "imgurl": "http://h/b2.png"},
    {"slotid": "1a", "adurl": "=a1", "imgurl": "http://h/a1.png"}]})";
  game::Vexil_Feed feed;
  std::string error;
  ASSERT_TRUE(game::ParseVexilFeed(text, /*reversed=*/true, feed, error));
  MainRun run;
  auto r = run.Select(feed);
  ASSERT_EQ(r.outcome, SelectionOutcome::Done);
  ASSERT_EQ(r.groups.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.groups[i].ScreenID, i + 1);
  EXPECT_EQ(r.urls, (std::vector<std::string>{"=a1", "=b2", "=c3"}));
  EXPECT_EQ(r.imageUrls[2], "http://h/c3.png");

  game::Vexil_Feed served;
  ASSERT_TRUE(game::ParseVexilFeed(text, /*reversed=*/false, served, error));
  EXPECT_EQ(served.slots.front().slotid, "3a");
  EXPECT_EQ(run.Select(served).outcome, SelectionOutcome::Failed);  // screens must ascend from 1
}

TEST(VexilFeed, RotationAdvancesAndWrapsOnlyWhereIsAdIsSet) {
  const auto feed = FeedOf({{"1a", "=s1", ""},
                            {"2a", "=a", ""},
                            {"2b", "=b", ""},
                            {"2c", "=c", ""},
                            {"3a", "=x", ""},
                            {"4a", "=p", ""},
                            {"4b", "=q", ""}});
  MainRun run;
  run.isAd[1] = true;  // screen 2 stores its position; screen 4 does not
  // Screen 2 has three slots. With nothing stored the position moves from 0 to 1 and shows =b,
  // then 2 shows =c, then 3 is past the end and wraps to 0 for =a, and the cycle starts over.
  const std::vector<std::pair<std::string, int>> expected = {{"=b", 1}, {"=c", 2}, {"=a", 0}, {"=b", 1}};
  for (const auto& [url, stored] : expected) {
    auto r = run.Rebuild(feed);
    ASSERT_EQ(r.outcome, SelectionOutcome::Done);
    EXPECT_EQ(r.urls[0], "=s1");  // one slot: always position 0
    EXPECT_EQ(r.urls[1], url);
    EXPECT_EQ(run.stored["Vexil_ADSlot_1"], stored);
    EXPECT_EQ(r.urls[3], "=q");  // nothing stored: always the one after position 0
  }
  // Looked up with count so that the check itself adds no key. Screens 1 and 4 have no isAd flag,
  // so their positions are not written.
  EXPECT_FALSE(run.stored.count("Vexil_ADSlot_3"));
  EXPECT_FALSE(run.stored.count("Vexil_ADSlot_0"));
}

TEST(VexilFeed, StoredPositionsOutOfRangeStartAgainAtTheFirstSlot) {
  const auto feed = FeedOf({{"1a", "=a", ""}, {"1b", "=b", ""}});
  // With two slots the valid positions are 0 and 1. A stored 1 advances to 2 and wraps to 0, while
  // -7 and 2 are out of range to begin with. The largest int must not be incremented blindly, as
  // that would overflow.
  for (int stored : {-7, 1, 2, 2147483647}) {
    MainRun run;
    run.stored["Vexil_ADSlot_0"] = stored;
    EXPECT_EQ(run.Select(feed).urls[0], "=a") << stored;
  }
}

// Both games of screen 1 are installed, so the first run finds nothing for it and hands back a
// flag per screen. Screen 2 still has com.pub.three, so its flag stays false and its installed
// game stays out in the second run as well.
TEST(VexilFeed, ScreenOfInstalledGamesReRunsOnceAdmittingThemThereOnly) {
  const auto feed = FeedOf({{"1a", Store("com.pub.one"), ""},
                            {"1b", Store("com.pub.two"), ""},
                            {"2a", Store("com.pub.one"), ""},
                            {"2b", Store("com.pub.three"), ""}});
  MainRun run;
  run.installed = {"com.pub.one", "com.pub.two"};
  auto first = run.Select(feed);
  ASSERT_EQ(first.outcome, SelectionOutcome::ReRun);
  EXPECT_EQ(first.skipInstalledCheck, (std::vector<bool>{true, false}));
  EXPECT_EQ(first.logLines, (std::vector<std::string>{"All games in slot installed (Main) Screen ID: 1"}));
  EXPECT_TRUE(run.stored.empty());  // nothing rotates in a run that hands over

  auto again = run.Select(feed, first.skipInstalledCheck);
  ASSERT_EQ(again.outcome, SelectionOutcome::Done);
  EXPECT_EQ(again.groups[0].SlotIDs.size(), 2u);  // installed games admitted on screen 1
  // Nothing is stored, so with two games admitted the position moves from 0 to 1, the second slot.
  EXPECT_EQ(again.urls[0], Store("com.pub.two"));
  EXPECT_EQ(again.urls[1], Store("com.pub.three"));  // screen 2 still excludes them
  EXPECT_EQ(again.groups[1].SlotIDs, (std::vector<std::string>{"b"}));
}

// The installed list is empty here, so the exclusion comes from the bundle id alone. Skipping the
// installed check does not lift it: screen 1 is still empty in the second run and gets an empty
// URL and image, which keeps index i on screen i + 1.
TEST(VexilFeed, ThisGameIsNeverShownAndAScreenOfOnlyThisGameShowsNothing) {
  const auto feed = FeedOf({{"1a", Store("com.me.this"), "http://h/me.png"},
                            {"2a", Store("com.me.this"), ""},
                            {"2b", Store("com.pub.x"), "http://h/x.png"},
                            {"3a", Store("com.pub.y"), "http://h/y.png"}});
  MainRun run;
  auto first = run.Select(feed);
  ASSERT_EQ(first.outcome, SelectionOutcome::ReRun);
  auto again = run.Select(feed, first.skipInstalledCheck);
  ASSERT_EQ(again.outcome, SelectionOutcome::Done);  // no second re-run
  EXPECT_EQ(again.urls, (std::vector<std::string>{"", Store("com.pub.x"), Store("com.pub.y")}));
  EXPECT_EQ(again.imageUrls[0], "");
  EXPECT_EQ(again.imageUrls[2], "http://h/y.png");  // later screens keep their indices
}

TEST(VexilFeed, BadSlotIdsAndScreenOrderFailTheSelection) {
  // The slots of one screen must stand together, and the screens must count up from 1 without a
  // gap. That is why 1a, 2a, 1b fails although each id is valid on its own.
  const std::vector<std::vector<Slot>> cases = {
      {{"a", "=x", ""}},                                       // one character
      {{"", "=x", ""}},                                        // missing
      {{"xa", "=x", ""}},                                      // screen not a digit
      {{"0a", "=x", ""}},                                      // screen 0
      {{"1a", "=x", ""}, {"3a", "=y", ""}},                    // a gap
      {{"1a", "=x", ""}, {"2a", "=y", ""}, {"1b", "=z", ""}},  // screen 1 twice
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    MainRun run;
    auto r = run.Select(FeedOf(cases[i]));
    EXPECT_EQ(r.outcome, SelectionOutcome::Failed) << i;
    EXPECT_FALSE(r.error.empty());
  }
  std::vector<std::string> urls, images;
  // The back-screen pass also rejects an id that is too short.
  EXPECT_EQ(
      game::SelectBackscreenBanners(FeedOf({{"x", "=a", ""}}), false, {}, 3, urls, images, nullptr).outcome,
      SelectionOutcome::Failed);
}

TEST(VexilFeed, HostileDocumentsParseToSlotsOrFailCleanly) {
  struct Case {
    const char* text;
    bool parses;
    size_t slots;
  };
  // Broken JSON fails to parse, but valid JSON without a slots array parses to no slots. Inside
  // the array each element makes a slot whatever its type, so 1, null and an object with wrong
  // member types give three empty ones.
  const Case cases[] = {
      {"{\"slots\": [", false, 0},
      {"", false, 0},
      {"\xff\xfe", false, 0},
      {"[1, 2]", true, 0},
      {"{}", true, 0},
      {"{\"slots\": {}}", true, 0},
      {"{\"slots\": \"x\"}", true, 0},
      {"{\"slots\": [1, null, {\"slotid\": 12, \"adurl\": [], \"imgurl\": {}}]}", true, 3},
  };
  for (const auto& c : cases) {
    game::Vexil_Feed feed;
    std::string error;
    EXPECT_EQ(game::ParseVexilFeed(c.text, true, feed, error), c.parses) << c.text;
    EXPECT_EQ(feed.slots.size(), c.slots) << c.text;
    if (c.parses) {
      for (const auto& s : feed.slots)
        EXPECT_EQ(s.slotid + s.adurl + s.imgurl, "");  // wrong types read as ""
      MainRun run;
      // An empty feed is a finished selection with nothing to show, while the three empty slots
      // fail because they have no slot id.
      EXPECT_EQ(run.Select(feed).outcome, c.slots ? SelectionOutcome::Failed : SelectionOutcome::Done);
    }
  }
}

// The feed is read as a stream of events; it must give what reading the whole tree
// gives, for any document: duplicate members, nesting, wrong types, broken text.
TEST(VexilFeed, ReadingAsAStreamGivesWhatTheWholeTreeGives) {
  using Json = nlohmann::json;
  // The reference answer. With exceptions off, broken text yields a discarded value instead of a
  // throw. The tree keeps the last of duplicate members, so for a slots array followed by a second
  // slots member holding 5 the result is no slots at all.
  auto fromTree = [](const std::string& text, bool& ok) {
    std::vector<std::string> out;
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    ok = !root.is_discarded();
    if (!ok || !root.is_object() || !root.contains("slots") || !root["slots"].is_array()) return out;
    for (const Json& slot : root["slots"])
      for (const char* member : {"slotid", "adurl", "imgurl"})
        out.push_back(slot.is_object() && slot.contains(member) && slot[member].is_string()
                          ? slot[member].get<std::string>()
                          : "");
    return out;
  };
  // The fixed seed lets a failing round be repeated.
  std::mt19937 rng(11);
  std::function<std::string(int)> value = [&](int depth) -> std::string {
    // The last key is the word slots with its o written as a JSON escape, so both readers must
    // treat it as the same member.
    static const char* keys[] = {"slots", "slotid", "adurl", "imgurl", "other", "sl\\u006fts"};
    std::string v;
    // Below depth 4 the draw covers only the three scalar cases, which ends the recursion. Above
    // that, objects take three of seven outcomes, since members are what the reader has to sort
    // out.
    switch (rng() % (depth > 4 ? 3 : 7)) {
      case 0:
        return "\"" + std::string(1 + rng() % 3, static_cast<char>('a' + rng() % 3)) + "\"";
      case 1:
        return std::to_string(static_cast<int>(rng() % 200) - 100);
      case 2:
        return rng() % 2 ? "null" : "true";
      case 3:
      case 4:
      case 5:
        v = "{";
        for (unsigned n = rng() % 5, i = 0; i < n; ++i)
          v += (i ? "," : "") + std::string("\"") + keys[rng() % 6] + "\":" + value(depth + 1);
        return v + "}";
      default:
        v = "[";
        for (unsigned n = rng() % 5, i = 0; i < n; ++i) v += (i ? "," : "") + value(depth + 1);
        return v + "]";
    }
  };
  int withSlots = 0;
  for (int round = 0; round < 3000; ++round) {
    // Three rounds in four have a slots member, and a second one unless the round divides by 3:
    // round 1 has two, round 3 has one. Each fourth round is an arbitrary value, which need not be
    // an object.
    std::string text =
        round % 4 ? "{\"slots\":" + value(1) + (round % 3 ? ",\"slots\":" + value(1) : "") + "}" : value(0);
    // The cut may fall anywhere from empty to the full length, and a shortened text can still be
    // valid JSON, so the expected verdict is taken from the tree parser.
    if (round % 10 == 0) text.resize(rng() % (text.size() + 1));  // broken text
    bool ok = false;
    const auto expected = fromTree(text, ok);
    game::Vexil_Feed feed;
    std::string error;
    ASSERT_EQ(game::ParseVexilFeed(text, false, feed, error), ok) << text;
    if (!ok) continue;
    std::vector<std::string> got;
    for (const auto& s : feed.slots) got.insert(got.end(), {s.slotid, s.adurl, s.imgurl});
    ASSERT_EQ(got, expected) << text;
    withSlots += !feed.slots.empty();
  }
  // Guards the generator: if few documents produced slots, the comparisons above would pass while
  // proving little.
  EXPECT_GT(withSlots, 200);  // the documents reach every rule
}

TEST(VexilFeed, DeeplyNestedDocumentsNeitherOverflowNorCount) {
  // The outermost bracket is the slots array itself, and the other 199999 levels are its single
  // element. A reader that recursed per level could exhaust the stack here.
  const std::string deep = "{\"slots\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  game::Vexil_Feed feed;
  std::string error;
  EXPECT_TRUE(game::ParseVexilFeed(deep, true, feed, error));
  EXPECT_EQ(feed.slots.size(), 1u);  // one slot that is not an object: it reads as empty
  EXPECT_FALSE(game::ParseVexilFeed(std::string(200000, '['), true, feed, error));
}

TEST(VexilBackscreen, InstalledGameComesBackInTheReRunAndAllAreShuffled) {
  const auto feed = FeedOf(
      {{"1a", Store("com.pub.a"), "A"}, {"1b", Store("com.pub.inst"), "I"}, {"2a", Store("com.pub.b"), "B"}});
  std::vector<std::string> urls, images;
  const std::vector<std::string> installed = {"com.pub.inst"};
  auto first = game::SelectBackscreenBanners(feed, false, installed, 3, urls, images, nullptr);
  ASSERT_EQ(first.outcome, SelectionOutcome::ReRun);
  EXPECT_EQ(urls.size(), 2u);
  // One line per slot read, holding its screen digit; the installed game's slot is logged although
  // it was left out.
  EXPECT_EQ(first.logLines, (std::vector<std::string>{"1", "1", "2"}));
  // The re-run keeps the accepted ones; a draw of "the last" each time reverses pairs.
  auto again = game::SelectBackscreenBanners(feed, true, installed, 3, urls, images,
                                             [](int, int max) { return max - 1; });
  ASSERT_EQ(again.outcome, SelectionOutcome::Done);
  // The kept A and B come first and the installed game is appended, giving A, B, I. Swapping
  // position 0 with the last gives I, B, A, then position 1 with the last gives I, A, B. URLs and
  // images must move together, hence the check of the first URL.
  EXPECT_EQ(images, (std::vector<std::string>{"I", "A", "B"}));
  EXPECT_EQ(urls[0], Store("com.pub.inst"));
}

// The id of an accepted URL is searched for anywhere in the new slot's URL, so order matters:
// com.x.a blocks a later com.x.ab, but com.x.ab does not block com.x.a.
TEST(VexilBackscreen, DuplicatesAreFoundBySubstringOfTheIdParameter) {
  struct Case {
    std::vector<Slot> slots;
    std::vector<std::string> accepted;
    SelectionOutcome outcome;
  };
  const std::vector<Case> cases = {
      {{{"1a", Store("com.x.a"), ""}, {"1b", Store("com.x.a"), ""}},
       {Store("com.x.a")},
       SelectionOutcome::Done},
      {{{"1a", Store("com.x.a"), ""}, {"1b", Store("com.x.ab"), ""}},
       {Store("com.x.a")},
       SelectionOutcome::Done},
      {{{"1a", Store("com.x.ab"), ""}, {"1b", Store("com.x.a"), ""}},
       {Store("com.x.ab"), Store("com.x.a")},
       SelectionOutcome::Done},
      {{{"1a", "market://x?id=", ""}, {"1b", Store("com.y"), ""}},
       {"market://x?id="},
       SelectionOutcome::Done},
      {{{"1a", "https://nothing", ""}, {"1b", Store("com.y"), ""}},
       {"https://nothing"},
       SelectionOutcome::Failed},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::string> urls, images;
    auto r = game::SelectBackscreenBanners(FeedOf(cases[i].slots), false, {}, 1, urls, images, nullptr);
    EXPECT_EQ(r.outcome, cases[i].outcome) << i;
    EXPECT_EQ(urls, cases[i].accepted) << i;
  }
}

// The back-screen pass reads each URL once however many games it has accepted; it
// must decide exactly as comparing a slot with every accepted URL in turn does.
TEST(VexilBackscreen, DuplicateTestDecidesAsComparingWithEveryAcceptedUrl) {
  // The plain form of the rule, continuing from the list passed in. A URL without an id fails only
  // if a comparison gets as far as it: after =a and b, the slot =ab stops at =a as a duplicate,
  // but =b goes on to b and fails.
  auto oneByOne = [](const game::Vexil_Feed& feed, std::vector<std::string> urls, bool& failed) {
    failed = false;
    for (const auto& slot : feed.slots) {
      bool duplicate = false;
      for (const auto& accepted : urls) {
        std::string_view id;
        if (!game::AdIdentity(accepted, id)) {
          failed = true;
          return urls;
        }
        if (slot.adurl.find(id) != std::string::npos) {
          duplicate = true;
          break;
        }
      }
      if (!duplicate) urls.push_back(slot.adurl);
    }
    return urls;
  };
  std::mt19937 rng(7);
  // Short ids over three letters, so ids often hold one another.
  auto word = [&](int maxLength) {
    // The length may be 0, so empty ids occur too.
    std::string w(rng() % (maxLength + 1), ' ');
    for (char& c : w) c = "ab."[rng() % 3];
    return w;
  };
  int failures = 0, duplicates = 0;
  for (int round = 0; round < 600; ++round) {
    std::vector<Slot> slots;
    const int count = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) {
      // Out of 40 draws, one gives a URL without an id, seven give a second equals sign and the
      // rest give the usual form. Failures stay rare enough for most long lists to be compared in
      // full.
      const unsigned kind = rng() % 40;
      const std::string ad = kind == 0  ? word(4)                                  // no "="
                             : kind < 8 ? word(2) + "=" + word(3) + "=" + word(3)  // a second "="
                                        : word(2) + "=" + word(5);
      slots.push_back({"1a", ad, "img" + std::to_string(i)});
    }
    // Half the rounds continue a previous run's list, as a re-run does.
    std::vector<std::string> kept;
    if (round % 2) kept = {word(1) + "=" + word(3), word(1) + "=" + word(4)};
    const auto feed = FeedOf(slots);
    bool failed = false;
    const auto expected = oneByOne(feed, kept, failed);
    // Images start with one blank per kept URL, so the two lists stay parallel.
    std::vector<std::string> urls = kept, images(kept.size());
    // No game is installed and no draw function is passed, so the accepted order is kept and the
    // lists can be compared directly.
    auto r = game::SelectBackscreenBanners(feed, true, {}, 0, urls, images, nullptr);
    EXPECT_EQ(r.outcome, failed ? SelectionOutcome::Failed : SelectionOutcome::Done) << round;
    failures += failed;
    if (!failed) {
      EXPECT_EQ(urls, expected) << round;
      // Slots offered minus slots accepted: with 2 kept, 40 new and 5 in the result, 37 were
      // duplicates.
      duplicates += static_cast<int>(kept.size() + slots.size() - expected.size());
    }
  }
  EXPECT_GT(failures, 10);  // the rounds reach every rule
  EXPECT_GT(duplicates, 1000);
}

}  // namespace
