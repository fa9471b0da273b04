// What was committed outlives the process being killed outright; what was not committed is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/store.h"
#include "temp_dir.h"

namespace engine {
namespace {

TEST(StoreDurability, CommitSurvivesSigkill) {
  testing::TempDir dir;
  auto file = dir / "prefs.db";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto store = Store::Open(file);
    store->SetInt("GameScore", 250);
    store->SetFloat("volume", 0.25f);
    store->SetString("name", "rider");
    store->Commit();
    store->SetInt("GameScore", 400);  // set but never committed
    store->SetInt("uncommitted", 7);
    char ok = store->persistent() && store->PendingCount() == 2 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;) pause();  // wait for the kill
  }
  close(ready[1]);
  char ok = 0;
  ssize_t got = read(ready[0], &ok, 1);  // 0 if the child died early
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(got, 1);
  ASSERT_EQ(ok, 'y');
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(testing::WithSuffix(file, "-wal")));  // left for recovery

  auto store = Store::Open(file);
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->GetInt("GameScore"), 250);
  EXPECT_EQ(store->GetFloat("volume"), 0.25f);
  EXPECT_EQ(store->GetString("name"), "rider");
  EXPECT_FALSE(store->HasKey("uncommitted"));
}

}  // namespace
}  // namespace engine
