// A store file this run may not open or write is sound, not damaged: it is left exactly as it is, the
// game plays on what could be read (or on defaults) and says why nothing is saved.
#include <grp.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/store/store.h"
#include "temp_dir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

// Permissions do not bind root, so as root the body runs in a child that has become `nobody`.
void AsPlainUser(const std::function<void()>& body) {
  // Permissions already bind an ordinary user, so the body can run in this process.
  if (::geteuid() != 0) return body();
  pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The order matters: groups and group id go first, because after setuid the process no longer
    // has the right to change them.
    bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
    // The exit code tells the parent the outcome: 3 for a failed switch of user, 1 for a failed
    // check, 0 for success. _exit ends the child right here, so it neither returns into the test
    // to delete the parent's temporary folder nor runs the remaining tests.
    if (dropped) body();
    ::_exit(!dropped ? 3 : ::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this has to hold before WEXITSTATUS means
  // anything.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 3) << "could not become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks in the unprivileged child failed (see above)";
}

void WriteStore(const fs::path& file) {
  // There is no Commit here: closing the store at the end of the function puts both values in the
  // file before a case changes its permissions.
  auto store = Store::Open(file);
  store->SetInt("GameScore", 900);
  store->SetString("name", "rider");
}

// A store written the way older builds did: rollback journal, no WAL.
void WriteOldStyleStore(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=DELETE;"
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                         "WITHOUT ROWID;"
                         "INSERT INTO prefs VALUES ('GameScore', 0, 900), ('name', 2, 'rider');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Every name in the folder with a hash of its bytes (or "<dir>"/"<link>"), to show nothing was moved or
// written.
std::string Snapshot(const fs::path& dir) {
  // An entry reads like "prefs.db=123;". std::hash need only agree within one run of a program,
  // which is enough, as the parent takes both snapshots.
  std::string out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    out += entry.path().filename().string() + "=";
    // Links are tested first because is_directory follows them, and the dangling one would then be
    // read as a file.
    if (entry.is_symlink())
      out += "<link>" + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      out += "<dir>";
    else
      out += std::to_string(std::hash<std::string>{}(ReadBytes(entry.path())));
    out += ";";
  }
  return out;
}

// One way to put the store out of reach. make gets the folder too, since some cases change it or
// build a path from it.
struct Blocked {
  const char* name;
  std::function<void(const fs::path& dir, const fs::path& file)> make;
  bool readable;  // whether the values can still be read
};

void PrintTo(const Blocked& b, std::ostream* out) { *out << b.name; }

class StoreAccess : public ::testing::TestWithParam<Blocked> {};

TEST_P(StoreAccess, FileIsLeftAsItIsAndTheRunKeepsChangesInMemory) {
  TempDir dir;
  const fs::path file = dir / "prefs.db";
  // The child may run as another user and has to get into the folder; otherwise it would be
  // stopped here and not by the case under test.
  fs::permissions(dir.path(), fs::perms::all);
  GetParam().make(dir.path(), file);
  const std::string before = Snapshot(dir.path());
  const bool readable = GetParam().readable;

  AsPlainUser([&] {
    Log::Clear();
    auto store = Store::Open(file);
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->GetInt("GameScore", 100), readable ? 900 : 100);
    EXPECT_EQ(store->GetString("name"), readable ? "rider" : "");
    EXPECT_TRUE(Log::Contains("nothing will be saved"));
    EXPECT_TRUE(Log::Contains(file.string()));
    EXPECT_FALSE(Log::Contains("damaged"));
    store->SetInt("GameScore", 950);
    // With no file to write, committing just settles the changes: the new value stays readable and
    // the pending count drops to 0.
    store->Commit();
    store->Flush();
    EXPECT_EQ(store->GetInt("GameScore"), 950);
    EXPECT_EQ(store->PendingCount(), 0u);
  });

  // Opens the folder again after ReadOnlyFolder. A snapshot holds names and contents, not
  // permissions, so this cannot upset the comparison.
  fs::permissions(dir.path(), fs::perms::all);
  EXPECT_EQ(Snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreAccess,
    ::testing::Values(Blocked{"NoPermissionsAtAll",
                              [](const fs::path&, const fs::path& file) {
                                WriteStore(file);
                                fs::permissions(file, fs::perms::none);
                              },
                              false},
                      Blocked{"ReadOnlyFile",
                              [](const fs::path&, const fs::path& file) {
                                WriteStore(file);
                                fs::permissions(file, fs::perms::owner_read | fs::perms::group_read |
                                                          fs::perms::others_read);
                              },
                              true},
                      Blocked{"ReadOnlyFolder",
                              [](const fs::path& dir, const fs::path& file) {
                                WriteStore(file);
                                fs::permissions(file, fs::perms::all);
                                // Others may list and enter the folder but not create files in it:
                                // prefs.db itself is writable, yet SQLite cannot add its -wal and
                                // -shm files beside it.
                                fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read |
                                                         fs::perms::group_exec | fs::perms::others_read |
                                                         fs::perms::others_exec);
                              },
                              true},
                      Blocked{"ReadOnlyOldStyleDatabase",
                              [](const fs::path&, const fs::path& file) {
                                WriteOldStyleStore(file);
                                fs::permissions(file, fs::perms::owner_read | fs::perms::group_read |
                                                          fs::perms::others_read);
                              },
                              true},
                      Blocked{"DanglingLink",
                              [](const fs::path& dir, const fs::path& file) {
                                // The folder "gone" is never made, so opening through the link can
                                // neither find nor create a file.
                                fs::create_symlink(dir / "gone" / "prefs.db", file);
                              },
                              false},
                      Blocked{"FolderInItsPlace",
                              [](const fs::path&, const fs::path& file) {
                                // Makes prefs.db itself a folder, which cannot be opened as a
                                // database.
                                fs::create_directories(file / "inside");
                              },
                              false}),
    [](const ::testing::TestParamInfo<Blocked>& info) { return info.param.name; });

}  // namespace
}  // namespace engine
