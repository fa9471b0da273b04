// Recording a ride through the executable and riding it again with --replay.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ExeRun {
  int status = -1;
  std::string out;
};

ExeRun Exe(const std::string& args, const std::string& input = "") {
  auto in = std::filesystem::temp_directory_path() / ("replay_in_" + std::to_string(::getpid()));
  std::ofstream(in) << input;
  const std::string cmd = std::string(LANESPLIT_EXE) + " " + args + " < " + in.string() + " 2>/dev/null";
  ExeRun r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) r.out += buf;
  if (p) r.status = WEXITSTATUS(pclose(p));
  std::filesystem::remove(in);
  return r;
}

TEST(ReplayExe, ARecordedRideRidesAgainTheSameAndLeavesTheProgressAlone) {
  const auto data = std::filesystem::temp_directory_path() / ("replay_exe_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  const std::string dataArg = " --data-dir " + data.string();
  ExeRun ride = Exe("--headless --console --scene 2 --set host.memory_mb=8192" + dataArg,
                    "step 3.5\nkey C\nstep 1\nkey R\nstep 2\nquit\n");
  ASSERT_EQ(ride.status, 0) << ride.out;
  std::filesystem::path file;
  for (const auto& e : std::filesystem::directory_iterator(data / "replays")) file = e.path();
  ASSERT_FALSE(file.empty());

  const auto prefs = data / "prefs.db";
  const auto before = std::filesystem::last_write_time(prefs);
  ExeRun replay = Exe("--headless --replay " + file.string() + dataArg);
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_NE(replay.out.find("lanesplit: replayed 390 frames"), std::string::npos) << replay.out;
  EXPECT_NE(replay.out.find("the replay ends as the ride did"), std::string::npos) << replay.out;
  EXPECT_EQ(std::filesystem::last_write_time(prefs), before) << "the player's store is not touched";
  int rides = 0;
  for (const auto& e : std::filesystem::directory_iterator(data / "replays")) rides += e.is_regular_file();
  EXPECT_EQ(rides, 1) << "a replay is not recorded again";

  std::ofstream(data / "broken.lsride") << "LSRIDE";
  ExeRun broken = Exe("--headless --replay " + (data / "broken.lsride").string() + dataArg);
  EXPECT_EQ(broken.status, 1);
  std::filesystem::remove_all(data);
}

}  // namespace
