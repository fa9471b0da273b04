// The URL opener starts with the standard streams only: nothing else the game holds open reaches it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/host/desktop_host.h"
#include "temp_dir.h"

using engine::testing::TempDir;

namespace {
using namespace std::chrono_literals;

TEST(DesktopHostOpener, ChildGetsOnlyTheStandardStreams) {
  TempDir dir;
  const auto script = dir / "list_fds.sh";
  const auto out = dir / "fds.txt";
  std::ofstream(script) << "#!/bin/sh\nls /proc/$$/fd > '" << out.string() << ".tmp'\nmv '" << out.string()
                        << ".tmp' '" << out.string() << "'\n";
  ::chmod(script.c_str(), 0755);

  // A socket a library left inheritable, at a number no shell uses for itself.
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  ASSERT_EQ(::dup2(sock, 200), 200);
  ::close(sock);

  engine::DesktopHostConfig config;
  config.dataFolder = dir / "data";
  config.opener = script.string();
  config.urlSchemes = {"https"};
  engine::DesktopHost host(config);
  ASSERT_TRUE(host.OpenUrl("https://example.com/"));
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(5ms);
  ::close(200);
  std::ifstream in(out);
  ASSERT_TRUE(in) << "the opener never ran";
  std::string fd;
  std::vector<std::string> fds;
  while (in >> fd) fds.push_back(fd);
  EXPECT_EQ(std::count(fds.begin(), fds.end(), "200"), 0) << "the socket leaked into the opener";
  EXPECT_EQ(std::count(fds.begin(), fds.end(), "0"), 1);
}

}  // namespace
