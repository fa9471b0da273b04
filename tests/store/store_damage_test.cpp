// A damaged or unusable file never stops the game: it is kept aside, logged, and play goes on.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../support/file_size_limit.h"
#include "engine/core/log.h"
#include "engine/store/store.h"
#include "temp_dir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WithSuffix;
using testing::WriteBytes;

// The same seed gives the same bytes, so a test can build its garbage again later to compare
// instead of keeping it.
std::string Garbage(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A healthy store spanning several pages, closed.
void WriteHealthyStore(const fs::path& file) {
  auto store = Store::Open(file);
  // 300 values of 100 bytes come to about 30,000, well past the three 4096-byte pages that
  // GarbageAfterTheHeaderPage asks for.
  for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
  store->SetInt("GameScore", 900);
}

// Goes round Store to put in what it would not write itself. sqlite3_open creates the file if
// there is none, which TableOfTheWrongShape relies on.
void RawSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // EXPECT, not ASSERT, so that a failed statement still reaches the close.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::vector<fs::path> AsideFiles(const fs::path& file) {
  std::vector<fs::path> found;
  const std::string prefix = file.filename().string() + ".damaged-";
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    std::string name = entry.path().filename().string();
    // rfind from position 0 is a starts-with test. The side files moved along with a database are
    // left out, so each damaged database counts once.
    if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path());
  }
  return found;
}

// Checks the level as well as the text, so a mere warning with the same words does not pass.
bool LoggedError(std::string_view part) {
  for (const LogLine& line : Log::Lines())
    if (line.level == LogLevel::Error && line.text.find(part) != std::string::npos) return true;
  return false;
}

struct Damage {
  const char* name;
  std::function<void(const fs::path&)> make;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class StoreDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(StoreDamage, FileIsMovedAsideAndTheStoreStartsFresh) {
  TempDir dir;
  auto file = dir / "prefs.db";
  GetParam().make(file);
  const std::string damagedBytes = ReadBytes(file);
  // The leftover log has to move with its database: left in place, it would sit beside the fresh
  // file as if it belonged to it.
  WriteBytes(WithSuffix(file, "-wal"), "stale wal");

  Log::Clear();
  {
    auto store = Store::Open(file);
    EXPECT_TRUE(store->persistent());
    EXPECT_FALSE(store->HasKey("GameScore"));
    EXPECT_EQ(store->GetInt("GameScore", 100), 100);

    auto aside = AsideFiles(file);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(LoggedError(file.string()));
    EXPECT_TRUE(LoggedError(aside[0].string()));
    EXPECT_EQ(ReadBytes(aside[0]), damagedBytes);
    EXPECT_EQ(ReadBytes(WithSuffix(aside[0], "-wal")), "stale wal");

    store->SetInt("GameScore", 250);
    store->Commit();
  }
  // Cleared so that the check for "damaged" sees only the second opening, which must find a sound
  // file and move nothing.
  Log::Clear();
  auto reopened = Store::Open(file);
  EXPECT_EQ(reopened->GetInt("GameScore"), 250);
  EXPECT_FALSE(Log::Contains("damaged"));
  EXPECT_EQ(AsideFiles(file).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreDamage,
    ::testing::Values(
        Damage{"GarbageOverTheWholeFile",
               [](const fs::path& file) {
                 WriteHealthyStore(file);
                 WriteBytes(file, Garbage(fs::file_size(file), 1));
               }},
        Damage{"GarbageAfterTheHeaderPage",
               [](const fs::path& file) {
                 WriteHealthyStore(file);
                 std::string bytes = ReadBytes(file);
                 ASSERT_GT(bytes.size(), 3 * 4096u);
                 // The first page keeps its valid header, so the file still passes for a SQLite
                 // database and the damage shows only when later pages are read.
                 bytes.replace(4096, bytes.size() - 4096, Garbage(bytes.size() - 4096, 2));
                 WriteBytes(file, bytes);
               }},
        Damage{"TruncatedFile",
               [](const fs::path& file) {
                 WriteHealthyStore(file);
                 WriteBytes(file, ReadBytes(file).substr(0, 5000));
               }},
        Damage{
            "TableOfTheWrongShape",
            [](const fs::path& file) {
              // A sound SQLite file whose prefs table has no kind column: the damage is in the
              // shape, not the bytes.
              RawSql(
                  file,
                  "CREATE TABLE prefs (key TEXT, value INTEGER); INSERT INTO prefs VALUES ('GameScore', 5)");
            }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(StoreDamageNames, EachDamagedFileGetsItsOwnName) {
  TempDir dir;
  auto file = dir / "prefs.db";
  for (unsigned round = 0; round < 3; ++round) {
    WriteBytes(file, Garbage(4096, round));
    // Closed at the end of each round, before the next garbage is written over the file.
    auto store = Store::Open(file);
    EXPECT_TRUE(store->persistent());
  }
  auto aside = AsideFiles(file);
  ASSERT_EQ(aside.size(), 3u);  // none overwrote another, even within one second
  std::vector<std::string> contents;
  for (const auto& p : aside) contents.push_back(ReadBytes(p));
  // Each round's garbage must turn up once, so nothing was overwritten or saved twice.
  for (unsigned round = 0; round < 3; ++round)
    EXPECT_EQ(std::count(contents.begin(), contents.end(), Garbage(4096, round)), 1);
}

TEST(StoreRows, UnreadableRowsAreSkippedNotFatal) {
  TempDir dir;
  auto file = dir / "prefs.db";
  {
    auto store = Store::Open(file);
    store->SetInt("good", 1);
  }
  // Each row is wrong in one way: an unknown kind 9, a number above the 32-bit limit of
  // 2147483647, and text under the integer kind 0.
  RawSql(file,
         "INSERT INTO prefs VALUES ('future', 9, x'00'), ('huge', 0, 9000000000), ('mixed', 0, 'text')");
  Log::Clear();
  auto store = Store::Open(file);
  EXPECT_EQ(store->GetInt("good"), 1);
  EXPECT_FALSE(store->HasKey("future"));
  EXPECT_FALSE(store->HasKey("huge"));
  EXPECT_FALSE(store->HasKey("mixed"));
  EXPECT_TRUE(Log::Contains("future"));
  EXPECT_TRUE(AsideFiles(file).empty());
}

TEST(StoreUnusable, UnwritableFolderRunsInMemory) {
  TempDir dir;
  // A plain file bears the folder's name, so nothing can be created below it, even by root, whom
  // permissions would not stop.
  WriteBytes(dir / "blocker", "a file where the folder should be");
  auto file = dir / "blocker/prefs.db";
  Log::Clear();
  auto store = Store::Open(file);
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(LoggedError(file.string()));
  EXPECT_TRUE(Log::Contains("memory only"));

  store->SetInt("GameScore", 250);
  store->SetString("name", "rider");
  EXPECT_EQ(store->GetInt("GameScore"), 250);
  store->Commit();
  store->Flush();
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_EQ(store->GetString("name"), "rider");
  EXPECT_EQ(ReadBytes(dir / "blocker"), "a file where the folder should be");
}

// The file is sound, only nothing can be written beside it: the values are read, the file is
// kept, and the log says it is the writing that failed.
TEST(StoreUnusable, FullDiskRunsInMemoryAndSaysWriting) {
  TempDir dir;
  auto file = dir / "prefs.db";
  // The temporary store closes at the end of the statement, so the value is in the file before its
  // bytes are read.
  Store::Open(file)->SetInt("GameScore", 900);
  const std::string before = ReadBytes(file);
  Log::Clear();
  {
    // Declared before the store, so the store also closes under the limit, and the file must
    // survive that too.
    test::FileSizeLimit full(0);
    auto store = Store::Open(file);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->GetInt("GameScore"), 900);
    store->SetInt("GameScore", 950);
    store->Commit();
    EXPECT_EQ(store->GetInt("GameScore"), 950);
  }
  EXPECT_TRUE(LoggedError("cannot write the file")) << Log::Lines().back().text;
  EXPECT_FALSE(Log::Contains("cannot read"));
  EXPECT_FALSE(Log::Contains("damaged"));
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(StoreUnusable, EmptyFileNameRunsInMemory) {
  Log::Clear();
  auto store = Store::Open("");
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(Log::Contains("memory only"));
  store->SetInt("GameScore", 250);
  EXPECT_EQ(store->GetInt("GameScore"), 250);
}

TEST(StoreUnusable, FailedCommitKeepsChangesPendingAndRetries) {
  TempDir dir;
  auto file = dir / "prefs.db";
  auto store = Store::Open(file);

  // Another connection holds the write lock, so the commit cannot begin.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once rather than at the first write, so the store's commit
  // is shut out from here on.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  Log::Clear();
  store->SetInt("GameScore", 250);
  store->SetInt("mNo", 2);
  store->Commit();
  // A second failure, to show that the two changes are kept, not doubled, and the error is not
  // logged again.
  store->Commit();
  EXPECT_EQ(store->PendingCount(), 2u);
  EXPECT_EQ(store->GetInt("GameScore"), 250);
  int errors = 0;
  for (const LogLine& line : Log::Lines()) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 1) << "a failing commit is reported once, not every frame";
  EXPECT_TRUE(LoggedError("cannot save 2 changes"));

  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  // The lock is gone, so the same two changes go through without being set again.
  store->Commit();
  EXPECT_EQ(store->PendingCount(), 0u);
  EXPECT_TRUE(Log::Contains("works again"));
  store.reset();
  EXPECT_EQ(Store::Open(file)->GetInt("mNo"), 2);
}

}  // namespace
}  // namespace engine
