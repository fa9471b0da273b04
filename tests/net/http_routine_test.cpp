// A routine that waits for a download resumes in the frame the result is delivered.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/host/url.h"
#include "engine/net/http.h"
#include "engine/net/http_system.h"

namespace {

// Runs a routine that suspends on a file download and is woken by engine frames alone. Fetch
// starts the request and waits; the HTTP system delivers the result during a frame, after which
// the routine stores the text and sets the flag that the test polls.
class Downloader : public engine::Component {
  LS_COMPONENT(Downloader)
 public:
  std::string text;
  bool done = false;
  // The address is taken by value because the routine outlives the call; a reference to the
  // caller's temporary would dangle after the first suspension.
  engine::Routine Fetch(std::string url) {
    auto request = engine::Http::Get(url, engine::HttpOptions{.allowedSchemes = {"file"}});
    co_await request;
    text = request->Ok() ? request->text() : "error: " + request->error();
    done = true;
  }
  static void Describe(engine::TypeBuilder<Downloader>&) {}
};
LS_DEFINE_COMPONENT(Downloader)

TEST(HttpRoutine, RoutineAwaitsARequest) {
  const auto file = std::filesystem::temp_directory_path() / ("lanesplit_routine_" + std::to_string(::getpid()));
  std::ofstream(file) << "feed";
  engine::Engine e;
  e.AddSystem<engine::HttpSystem>();
  auto* d = e.CreateObject("d")->AddComponent<Downloader>();
  d->StartCoroutine(d->Fetch(engine::Url::FromPath(file)));
  EXPECT_FALSE(d->done);
  // Up to 500 frames with 2 ms of real sleep each give the worker at least a second to read the
  // file.
  for (int i = 0; i < 500 && !d->done; ++i) {
    e.Frame(1.f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(d->done);
  EXPECT_EQ(d->text, "feed");
  std::filesystem::remove(file);
  engine::Http::Shutdown();
}

}  // namespace
