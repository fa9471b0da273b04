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

// A mission ride that meets everything from outside its input: ads loaded before the ride (the
// ad manager's slots as the ride found them), a coin video paid, an interstitial shown at a pause
// (its waits run in real time while the game stands), options changed on the pause panel, the
// tank run dry from the console and refilled, an interstitial loaded while the fuel panel is up,
// and an offer drawn and accepted; with the scripted network and with the simulated one, whose
// loads end on their own. The replay meets the same at the same frames and ends where the ride did.
class ReplayExeAds : public ::testing::TestWithParam<const char*> {};

TEST_P(ReplayExeAds, ARideWithAPauseAdsOptionsAnEmptyTankAndAMissionReplaysExactly) {
  const std::string network = GetParam();
  const auto data =
      std::filesystem::temp_directory_path() / ("replay_exe_" + network + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  const std::string dataArg = " --ads " + network + " --set host.memory_mb=8192 --data-dir " + data.string();
  ExeRun ride = Exe("--headless --console" + dataArg,
                    "step 0.2\n"
                    "ads load interstitial 1 ok\nads load rewarded 0 ok\n"
                    "prefs set LevelMode 1\nprefs set CityNo 0\n"
                    "scene 2\nstep 3.5 0.05\n"
                    "call GameManager.Accelration 1\nstep 1 0.05\n"
                    "call GameManager.WatchVideoAdForFreeCoin\nstep 0.5 0.05\nads finish reward\n"
                    "call GameManager.Steering 0.5\nstep 0.5 0.05\ncall GameManager.Steering 0\n"
                    "call GameManager.Pause_Resume\nstep 2.5 0.05\n"
                    "ads shown\nads finish close\n"
                    "call OptionsPanel.Open\ncall OptionsPanel.Quality -1\ncall OptionsPanel.UiScale 1\n"
                    "call OptionsPanel.Close\nstep 0.5 0.05\n"
                    "call GameManager.Pause_Resume\nstep 0.5 0.05\n"
                    "set GameManager.count 1\nstep 1.5 0.05\n"
                    "active GameManager.Fuel_Panel\n"
                    "ads load interstitial 0 ok\nstep 5.5 0.05\n"
                    "call GameManager.OnClickFuelFill\nstep 0.5 0.05\n"
                    "call GameManager.RandomMission\nstep 0.5 0.05\ncall GameManager.GO\nstep 1 0.05\n"
                    "prefs get GameScore\nget GameManager.mission_continue\nquit\n");
  ASSERT_EQ(ride.status, 0) << ride.out;
  EXPECT_NE(ride.out.find("{\"kind\":\"interstitial\",\"slot\":"), std::string::npos)
      << "the pause showed an interstitial:\n"
      << ride.out;
  EXPECT_NE(ride.out.find("\nok 1\n"), std::string::npos) << "the fuel panel came up:\n" << ride.out;
  EXPECT_EQ(ride.out.find("\nok 100\nok true\nok\n"), std::string::npos) << "the video paid:\n" << ride.out;
  EXPECT_TRUE(ride.out.ends_with("ok true\nok\n")) << "the mission was accepted:\n" << ride.out;
  std::filesystem::path file;
  for (const auto& e : std::filesystem::directory_iterator(data / "replays")) file = e.path();
  ASSERT_FALSE(file.empty());

  // The replay takes the ride's ad network and device memory from the recording.
  ExeRun replay =
      Exe("--headless --set host.memory_mb=1024 --replay " + file.string() + " --data-dir " + data.string());
  EXPECT_EQ(replay.status, 0) << replay.out;
  EXPECT_NE(replay.out.find("the replay ends as the ride did"), std::string::npos) << replay.out;
  std::filesystem::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Networks, ReplayExeAds, ::testing::Values("scripted", "desktop"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
