// The static facade: forwards to the bound store; unbound, reads give defaults and writes are dropped.
#include "engine/store/prefs.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "temp_dir.h"

namespace engine {
namespace {

TEST(Prefs, UnboundReadsDefaultsAndDropsWritesWithOneWarning) {
  // The binding is static and outlives a test, so it is cleared here instead of relying on what
  // ran before.
  Prefs::Bind(nullptr);
  Log::Clear();
  EXPECT_EQ(Prefs::Bound(), nullptr);
  EXPECT_EQ(Prefs::GetInt("GameScore", 100), 100);
  EXPECT_EQ(Prefs::GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(Prefs::GetString("name", "rider"), "rider");
  EXPECT_TRUE(Log::Lines().empty()) << "reads are silent";

  // Five calls in a row with no store: the first logs the warning, which names its key, and the
  // other four stay silent.
  Prefs::SetInt("GameScore", 250);
  Prefs::SetFloat("volume", 1.0f);
  Prefs::SetString("name", "x");
  Prefs::DeleteKey("name");
  Prefs::Save();
  EXPECT_FALSE(Prefs::HasKey("GameScore"));
  EXPECT_EQ(Prefs::GetInt("GameScore", 100), 100);
  ASSERT_EQ(Log::Lines().size(), 1u);
  EXPECT_EQ(Log::Lines()[0].level, LogLevel::Warning);
  EXPECT_TRUE(Log::Contains("GameScore"));
}

TEST(Prefs, ForwardsToTheBoundStoreUntilItCloses) {
  testing::TempDir dir;
  auto file = dir / "prefs.db";
  auto store = Store::Open(file);
  Prefs::Bind(store.get());
  EXPECT_EQ(Prefs::Bound(), store.get());

  Prefs::SetInt("mNo", 3);
  Prefs::SetFloat("volume", 0.75f);
  Prefs::SetString("name", "rider");
  EXPECT_EQ(store->GetInt("mNo"), 3);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.75f);
  EXPECT_EQ(Prefs::GetString("name"), "rider");
  Prefs::DeleteKey("name");
  EXPECT_FALSE(Prefs::HasKey("name"));
  Prefs::Save();
  EXPECT_EQ(store->PendingCount(), 0u);

  // Prefs was given a plain pointer, so destroying the store has to clear the binding, or the next
  // read would use freed memory.
  store.reset();  // a closed store never stays bound
  EXPECT_EQ(Prefs::Bound(), nullptr);
  EXPECT_EQ(Prefs::GetInt("mNo", -1), -1);
  // The value itself outlived the store: a new one reads it from the file.
  EXPECT_EQ(Store::Open(file)->GetInt("mNo"), 3);
}

}  // namespace
}  // namespace engine
