// The ride through the executable's console: start-up, a city switch, the controls, and the
// quality level chosen on the first run kept for the next runs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test feeds a script of console commands to the executable's standard input and checks the
// printed answers by position. Ride waits for the process to end and splits its output into lines;
// stderr is dropped and the exit status ignored, so a failed start shows up as too few answers.
// The fixture's data folder outlives a single Ride call, so a later run in the same test finds
// what an earlier one stored.
std::vector<std::string> Ride(const std::string& args, const std::string& input) {
  auto in = std::filesystem::temp_directory_path() / ("ride_in_" + std::to_string(::getpid()));
  std::ofstream(in) << input;
  std::string cmd =
      std::string(LANESPLIT_EXE) + " --headless --console " + args + " < " + in.string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (p) pclose(p);
  std::filesystem::remove(in);
  // Split only now, because an output line over 511 characters arrives from fgets in several
  // pieces.
  std::vector<std::string> lines;
  std::istringstream s(out);
  for (std::string l; std::getline(s, l);) lines.push_back(l);
  return lines;
}

class RideExe : public ::testing::Test {
 protected:
  ~RideExe() override { std::filesystem::remove_all(data); }
  std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("ride_exe_" + std::to_string(::getpid()));
  // Must stay declared after data, since members initialise in declaration order.
  std::string dataArg = "--data-dir " + data.string();
};

TEST_F(RideExe, RideStartsSwitchesCityAndTakesTheControls) {
  auto out = Ride(dataArg,
                  "scene 2\nactive @Canvas/LoadingPanel\nstep 3.2\nactive @Canvas/LoadingPanel\n"
                  "active @Canvas/GamePlay\nget GameManager.cityNo\ncall GameManager.SelectCity 2\n"
                  "step 0.1\nget GameManager.cityNo\nprefs get CityNo\ncall GameManager.Accelration 1\n"
                  "step 3\nget GameManager.bikeScript.currentGear\nquit\n");
  std::vector<std::string> expected{"ok", "ok 1", "ok",   "ok 0", "ok 1", "ok 0",
                                    "ok", "ok",   "ok 2", "ok 2", "ok",   "ok"};
  // The extra answer is the gear, out[12], read after the loop; stopping here keeps that index in
  // range.
  ASSERT_GE(out.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(out[i], expected[i]) << "answer " << i;
  EXPECT_NE(out[expected.size()], "ok 0") << "riding in a forward gear";
}

TEST_F(RideExe, QualityChosenOnTheFirstRunIsKept) {
  auto first = Ride(dataArg + " --set host.memory_mb=1024", "scene 2\nstep 0.2\nquit\n");
  // Same folder, far more memory: a level picked afresh could differ from the stored one.
  auto second = Ride(dataArg + " --set host.memory_mb=65536",
                     "scene 2\nstep 0.2\nprefs get QualityLevel\nprefs get Start\nquit\n");
  // One answer for each of the five commands, quit included, so index 2 is QualityLevel and 3 is
  // Start.
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(second[2], "ok 1") << "the small device's level stays";
  EXPECT_EQ(second[3], "ok 1");
}

}  // namespace
