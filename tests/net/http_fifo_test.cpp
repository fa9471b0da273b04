// A file:// request naming a FIFO is refused at once: it must neither wedge the download worker (so that
// later requests still complete) nor make Shutdown wait for a writer that never comes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/host/url.h"
#include "engine/net/http.h"

namespace {
namespace Http = engine::Http;
using engine::HttpOptions;
using namespace std::chrono_literals;

bool WaitDone(const engine::HttpRequest& r, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!r.IsDone() && std::chrono::steady_clock::now() < end) {
    Http::Pump();
    std::this_thread::sleep_for(2ms);
  }
  return r.IsDone();
}

TEST(HttpFifo, FileUrlNamingAFifoFailsAtOnceAndTheWorkerGoesOn) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lanesplit_http_fifo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto fifo = dir / "feed.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(dir / "after.json") << "{}";

  const HttpOptions files{.allowedSchemes = {"file"}};
  engine::Log::SetEcho(false);
  auto stuck = Http::Get(engine::Url::FromPath(fifo), files);
  auto after = Http::Get(engine::Url::FromPath(dir / "after.json"), files);
  const bool stuckDone = WaitDone(*stuck, 10s);
  const bool afterDone = WaitDone(*after, 10s);
  engine::Log::SetEcho(true);
  if (!stuckDone) {
    // Free a worker blocked in open() so that this test fails instead of hanging.
    int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (w >= 0) ::close(w);
  }
  EXPECT_TRUE(stuckDone);
  EXPECT_TRUE(afterDone);
  EXPECT_FALSE(stuck->Ok());
  EXPECT_NE(stuck->error().find("not a regular file"), std::string::npos) << stuck->error();
  EXPECT_TRUE(after->Ok()) << after->error();

  Http::Shutdown();
  std::filesystem::remove_all(dir);
}

}  // namespace
