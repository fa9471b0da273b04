// Reading, writing and committing: defaults, round trips through the file, types, pending changes.
#include "engine/store/store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace engine {
namespace {
using testing::TempDir;

// Opening has to create both missing parent folders and the file itself. The reads that follow
// must leave no trace: a default handed back by GetInt is not stored, so HasKey stays false and
// nothing becomes pending.
TEST(Store, FreshStoreReadsDefaultsAndCreatesItsFolder) {
  TempDir dir;
  auto file = dir / "nested/data/prefs.db";
  auto store = Store::Open(file);
  EXPECT_TRUE(store->persistent());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(store->path(), file);
  EXPECT_EQ(store->GetInt("GameScore", 100), 100);
  EXPECT_EQ(store->GetInt("PlayerNo"), 0);
  EXPECT_EQ(store->GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(store->GetString("name", "rider"), "rider");
  EXPECT_EQ(store->GetString("name"), "");
  EXPECT_FALSE(store->HasKey("GameScore"));
  EXPECT_EQ(store->PendingCount(), 0u);
}

struct RoundTrip {
  std::string key;
  StoreValue value;
};

// Floats compare by bits so -0 and NaN are checked exactly (any NaN is accepted for NaN).
void ExpectStored(const Store& store, const RoundTrip& c) {
  SCOPED_TRACE("key '" + c.key + "'");
  // A failed assertion leaves only this helper, so the calling loop still checks the remaining
  // cases.
  ASSERT_TRUE(store.HasKey(c.key));
  if (const int* i = std::get_if<int>(&c.value)) {
    // The fallback is a number that no case stores, so a lost key or a wrong type cannot pass as
    // the expected value.
    EXPECT_EQ(store.GetInt(c.key, 12345), *i);
  } else if (const float* f = std::get_if<float>(&c.value)) {
    float got = store.GetFloat(c.key, 12345.0f);
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f)) << got;
    }
  } else {
    EXPECT_EQ(store.GetString(c.key, "default"), std::get<std::string>(c.value));
  }
}

TEST(Store, EveryTypeSurvivesCloseAndReopen) {
  // Strings are built explicitly where the length matters: "nul" passes 3 because a plain C string
  // would end at the zero byte and store just "a". The last case puts quotes and SQL in both key
  // and value, which must come back as plain text.
  const std::vector<RoundTrip> cases = {
      {"GameScore", 250},
      {"min", std::numeric_limits<int>::min()},
      {"max", std::numeric_limits<int>::max()},
      {"zero", 0},
      {"", -1},  // the empty key is a key like any other
      {"tenth", 0.1f},
      {"negativeZero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"empty", std::string()},
      {"unicode", std::string("Fahrer \xc3\xbc \xe2\x9c\x93")},
      {"nul", std::string("a\0b", 3)},
      {"long", std::string(100000, 'x')},
      {"it's\"; DROP TABLE prefs; --", std::string("x'); DELETE FROM prefs; --")},
  };
  TempDir dir;
  auto file = dir / "prefs.db";
  {
    // This scope destroys the first store before the file is opened again, so the second round of
    // checks reads what reached the file.
    auto store = Store::Open(file);
    for (const auto& c : cases) {
      if (const int* i = std::get_if<int>(&c.value)) store->SetInt(c.key, *i);
      if (const float* f = std::get_if<float>(&c.value)) store->SetFloat(c.key, *f);
      if (const auto* s = std::get_if<std::string>(&c.value)) store->SetString(c.key, *s);
    }
    for (const auto& c : cases) ExpectStored(*store, c);  // reads before the commit see the new values
    store->Commit();
    EXPECT_EQ(store->PendingCount(), 0u);
  }
  auto reopened = Store::Open(file);
  for (const auto& c : cases) ExpectStored(*reopened, c);
}

TEST(Store, ReadOfAnotherTypeGivesTheDefault) {
  TempDir dir;
  auto file = dir / "prefs.db";
  {
    auto store = Store::Open(file);
    store->SetInt("int", 7);
    store->SetFloat("float", 2.5f);
    store->SetString("string", "9");
    store->Commit();
  }
  auto store = Store::Open(file);  // the type is part of what is stored
  for (const char* key : {"int", "float", "string"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(store->HasKey(key));
    const std::string name = key;
    // Both sides must agree: for the key "int" the read gives 7 and the name matches, so false
    // equals false; for "float" and "string" the default -3 comes back and both sides are true.
    // The stored text "9" is therefore not parsed into a number.
    EXPECT_EQ(store->GetInt(key, -3) == -3, name != "int");
    EXPECT_EQ(store->GetFloat(key, -3.5f) == -3.5f, name != "float");
    EXPECT_EQ(store->GetString(key, "none") == "none", name != "string");
  }
  EXPECT_EQ(store->GetInt("int"), 7);
  EXPECT_EQ(store->GetFloat("float"), 2.5f);
  EXPECT_EQ(store->GetString("string"), "9");
}

TEST(Store, OverwriteWithAnotherTypeAndDeleteReachTheFile) {
  TempDir dir;
  auto file = dir / "prefs.db";
  {
    auto store = Store::Open(file);
    store->SetInt("k", 1);
    store->SetInt("gone", 2);
    store->Commit();
    store->SetString("k", "now text");
    store->DeleteKey("gone");
    // Before the second commit the file still holds both old values, so these two reads show that
    // a pending delete or change of type hides the committed one.
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetInt("k", -1), -1);
    store->Commit();
  }
  auto store = Store::Open(file);
  EXPECT_EQ(store->GetString("k"), "now text");
  EXPECT_FALSE(store->HasKey("gone"));
}

TEST(Store, PendingCountsEachChangedKeyOnce) {
  TempDir dir;
  auto store = Store::Open(dir / "prefs.db");
  store->SetInt("a", 1);
  store->SetInt("a", 2);
  // Zero is also what a missing float reads as by default, yet setting it on a new key counts as a
  // change.
  store->SetFloat("b", 0.0f);
  store->DeleteKey("absent");  // nothing to delete: no change
  EXPECT_EQ(store->PendingCount(), 2u);
  store->Commit();
  EXPECT_EQ(store->PendingCount(), 0u);

  store->SetInt("a", 2);  // same value: no change
  EXPECT_EQ(store->PendingCount(), 0u);
  store->SetFloat("b", -0.0f);  // a different float, though it compares equal
  // The count goes by keys touched since the last commit, not by the net difference: "a" goes
  // through a float, a delete and back to the committed int 2, and still counts once beside "b",
  // giving 2.
  store->SetFloat("a", 2.0f);   // same number, other type
  store->DeleteKey("a");
  store->SetInt("a", 2);  // back to what the file holds, still written once
  EXPECT_EQ(store->PendingCount(), 2u);
  store->Commit();
  EXPECT_EQ(store->PendingCount(), 0u);
}

TEST(Store, ClosingCommitsWhatIsPending) {
  TempDir dir;
  auto file = dir / "prefs.db";
  // The temporary store is destroyed at the end of this statement, so its closing commit is done
  // before the next line opens the same file.
  Store::Open(file)->SetInt("mNo", 4);
  EXPECT_EQ(Store::Open(file)->GetInt("mNo"), 4);
}

// Counts the commit frames in the current generation of a WAL file: each transaction ends in exactly one.
int WalCommits(const std::filesystem::path& wal) {
  const std::string bytes = testing::ReadBytes(wal);
  auto be32 = [&](size_t at) {
    std::uint32_t v = 0;
    // The bytes are big-endian, so 00 00 10 00 gives 4096. The cast to unsigned keeps a byte of
    // 0x80 or more from being sign-extended over the bits already gathered.
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  // A missing file reads as an empty string, so it also counts as no commits.
  if (bytes.size() < 32) return 0;
  const size_t frame = 24 + be32(8);
  int commits = 0;
  for (size_t at = 32; at + frame <= bytes.size(); at += frame) {
    // A restarted WAL gets new salts in its header but is overwritten in place, so old frames can
    // follow the new ones. The first frame whose salts differ from the header ends the current
    // generation.
    if (be32(at + 8) != be32(16) || be32(at + 12) != be32(20)) break;  // left over from an older generation
    // This field holds the database size in pages on the last frame of a transaction and zero on
    // the others.
    if (be32(at + 4) != 0) ++commits;
  }
  return commits;
}

TEST(Store, OneCommitIsOneTransaction) {
  TempDir dir;
  auto file = dir / "prefs.db";
  auto wal = testing::WithSuffix(file, "-wal");
  {
    auto store = Store::Open(file);
    store->SetInt("first", 1);
    store->Commit();
    // Opening the store may write transactions of its own, so the test compares against this count
    // instead of a fixed number.
    const int before = WalCommits(wal);
    ASSERT_GT(before, 0) << "the store should write through a WAL";

    // With the text and the delete below, this makes 502 changed keys that must share one
    // transaction.
    for (int i = 0; i < 500; ++i) store->SetInt("key" + std::to_string(i), i);
    store->SetString("text", "hello");
    store->DeleteKey("first");
    store->Commit();
    // The log is read while the store is open, because closing the last connection to a WAL
    // database normally checkpoints it and removes the log.
    EXPECT_EQ(WalCommits(wal), before + 1);

    store->Commit();  // nothing pending: no empty transaction either
    EXPECT_EQ(WalCommits(wal), before + 1);
  }
  auto store = Store::Open(file);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(store->GetInt("key" + std::to_string(i), -1), i);
  EXPECT_EQ(store->GetString("text"), "hello");
  EXPECT_FALSE(store->HasKey("first"));
}

TEST(Store, FlushCheckpointsTheWalIntoTheFile) {
  TempDir dir;
  auto file = dir / "prefs.db";
  auto store = Store::Open(file);
  store->SetInt("mNo", 3);
  store->Commit();
  // Without this check, the zero size at the end could also mean that nothing was ever written to
  // the log.
  ASSERT_GT(std::filesystem::file_size(testing::WithSuffix(file, "-wal")), 0u);
  // Left uncommitted on purpose, so Flush has to commit it before it checkpoints.
  store->SetInt("mNo", 5);
  store->Flush();
  EXPECT_EQ(store->PendingCount(), 0u);
  // Here file_size throws if the file is missing, so the log must still exist, cut to zero length.
  EXPECT_EQ(std::filesystem::file_size(testing::WithSuffix(file, "-wal")), 0u);
}

}  // namespace
}  // namespace engine
