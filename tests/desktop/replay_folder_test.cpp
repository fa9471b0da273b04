// A replay's own data folder: fresh when it starts, gone when it ends, and cleared at the next
// start when a killed replay left it behind.
#include "game/desktop/replay_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "../support/headless_game.h"

namespace {

namespace fs = std::filesystem;

// The number of a process that has ended.
pid_t EndedProcess() {
  // The wait matters: a child that has exited but was not waited for keeps its number in the
  // process table and could still pass for running.
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(ReplayFolder, IsFreshWhileTheReplayRunsAndGoesAfter) {
  const fs::path temp = test::FreshTempFolder("replay_folder");
  // The folder's name carries the number of the running process, so a leftover with the same
  // number can be planted before the replay starts.
  const fs::path mine = temp / ("lanesplit-replay-" + std::to_string(getpid()));
  fs::create_directories(mine);
  std::ofstream(mine / "prefs.db") << "left by a killed replay that had this number";
  {
    game::desktop::ReplayFolder folder(temp);
    EXPECT_EQ(folder.path(), mine);
    EXPECT_FALSE(fs::exists(mine / "prefs.db"));
    // A subfolder and a file are added so that the clean-up has to remove a whole tree.
    fs::create_directories(mine / "cache");
    std::ofstream(mine / "analytics.jsonl") << "{}\n";
  }
  EXPECT_FALSE(fs::exists(mine));
  fs::remove_all(temp);
}

TEST(ReplayFolder, OnlyFoldersOfEndedProcessesAreCleared) {
  const fs::path temp = test::FreshTempFolder("replay_stale");
  // Each folder is given a file inside, so the checks below also notice one that was emptied but
  // not removed.
  auto folder = [&](const std::string& name) {
    fs::create_directories(temp / name / "cache");
    std::ofstream(temp / name / "prefs.db") << "x";
    return temp / name;
  };
  const std::string ended = std::to_string(EndedProcess());
  const fs::path stale = folder("lanesplit-replay-" + ended);
  const fs::path running = folder("lanesplit-replay-" + std::to_string(getpid()));
  // Process 1 runs as long as the system does, often under another user.
  const fs::path init = folder("lanesplit-replay-1");
  // This name and the next hold the ended number with a stray character, which a loose number
  // parser would accept.
  const fs::path other = folder("lanesplit-replay-" + ended + "x");
  const fs::path negative = folder("lanesplit-replay--" + ended);
  const fs::path target = folder("kept");
  fs::create_directory_symlink(target, temp / ("lanesplit-replay-" + std::to_string(EndedProcess())));
  std::ofstream(temp / ("lanesplit-replay-" + std::to_string(EndedProcess()))) << "a file";

  game::desktop::RemoveStaleReplayFolders(temp);
  EXPECT_FALSE(fs::exists(stale));
  for (const fs::path& p : {running, init, other, negative}) EXPECT_TRUE(fs::exists(p / "prefs.db")) << p;
  EXPECT_TRUE(fs::exists(target / "prefs.db")) << "a link is not followed";
  // Eight entries were made and one is removed; the seven left include the link itself and the
  // plain file, though both carry numbers of ended processes.
  size_t left = 0;
  for (const auto& entry : fs::directory_iterator(temp)) left += entry.path() != stale;
  EXPECT_EQ(left, 7u);
  fs::remove_all(temp);
}

}  // namespace
