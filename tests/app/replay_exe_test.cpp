// Recording a ride through the executable and riding it again with --replay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

struct ExeRun {
  int status = -1;
  std::string out;
};

ExeRun Exe(const std::string& args, const std::string& input = "", const std::string& env = "") {
  auto in = std::filesystem::temp_directory_path() / ("replay_in_" + std::to_string(::getpid()));
  std::ofstream(in) << input;
  const std::string cmd = env + " " + LANESPLIT_EXE + " " + args + " < " + in.string() + " 2>/dev/null";
  ExeRun r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  if (p) r.status = WEXITSTATUS(pclose(p));
  std::filesystem::remove(in);
  return r;
}

// Every file under `folder` with its size and last write.
std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> Snapshot(
    const std::filesystem::path& folder) {
  std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[e.path().string()] = {e.file_size(), e.last_write_time()};
  return out;
}

pid_t EndedProcess() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(ReplayExe, ARecordedRideRidesAgainTheSameAndLeavesTheDataFolderAlone) {
  const auto data = std::filesystem::temp_directory_path() / ("replay_exe_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  const std::string dataArg = " --data-dir " + data.string();
  ExeRun ride = Exe("--headless --console --scene 2 --set host.memory_mb=8192" + dataArg,
                    "step 3.5\nkey C\nstep 1\nkey R\nstep 2\nquit\n");
  ASSERT_EQ(ride.status, 0) << ride.out;
  std::filesystem::path file;
  for (const auto& e : std::filesystem::directory_iterator(data / "replays")) file = e.path();
  ASSERT_FALSE(file.empty());

  // The replay runs in a folder of its own under TMPDIR, where a killed replay left one.
  const std::filesystem::path temp = data.string() + "_tmp";
  const auto stale = temp / ("lanesplit-replay-" + std::to_string(EndedProcess()));
  std::filesystem::create_directories(stale);
  std::ofstream(stale / "prefs.db") << "x";
  const auto before = Snapshot(data);
  ASSERT_TRUE(before.count((data / "prefs.db").string()));
  ExeRun replay = Exe("--headless --replay " + file.string() + dataArg, "", "TMPDIR=" + temp.string());
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_NE(replay.out.find("lanesplit: replayed 390 frames"), std::string::npos) << replay.out;
  EXPECT_NE(replay.out.find("the replay ends as the ride did"), std::string::npos) << replay.out;
  EXPECT_FALSE(std::filesystem::exists(stale)) << "the killed replay's folder is cleared";
  EXPECT_TRUE(std::filesystem::is_empty(temp)) << "and this replay's own is gone";
  std::filesystem::remove_all(temp);
  EXPECT_TRUE(Snapshot(data) == before)
      << "the player's store, analytics and caches are not touched, and nothing is added";

  std::ofstream(data / "broken.lsride") << "LSRIDE";
  ExeRun broken = Exe("--headless --replay " + (data / "broken.lsride").string() + dataArg);
  EXPECT_EQ(broken.status, 1);
  std::filesystem::remove_all(data);
}

}  // namespace
