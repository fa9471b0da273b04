/*
 * Tests the HTTP client against a local server, local files and ports that refuse or never answer.
 * Get hands a request to a worker, and Pump later delivers the finished result and runs its
 * callbacks on the calling thread, so most tests pump in a loop until their requests are done.
 * InFlight shows the worker's progress before delivery, which lets a test tell finished transfers
 * from delivered ones. The client's state is shared by the process, so Shutdown ends each test of
 * the fixture, and a later Get starts the client again.
 */
#include "engine/net/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/host/url.h"
#include "engine/image/image_decode.h"
#include "test_images.h"
#include "silent_port.h"

using namespace std::chrono_literals;
using engine::HttpOptions;
using engine::HttpRequest;
namespace Http = engine::Http;

namespace {

// Polls `done` (pumping each time when asked) for up to `limit`; generous on purpose.
template <class F>
bool WaitFor(F done, bool pump = false, std::chrono::seconds limit = 30s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the deadline, so one that already holds succeeds at once.
  // Without pumping, the wait can follow only what changes without delivery, such as the number in
  // flight.
  while (!done()) {
    if (pump) Http::Pump();
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// A port nobody listens on: connections are refused.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at 0, so the system picks a free one on binding; its number is read back
  // before the socket is closed, and listen is never called.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Holds each byte value once, zero and those above 127 included, so a body cut at a zero byte or
// treated as text would not compare equal.
std::vector<unsigned char> ByteRamp() {
  std::vector<unsigned char> b(256);
  for (int i = 0; i < 256; ++i) b[i] = static_cast<unsigned char>(i);
  return b;
}

// Gives each test a fresh server on the loopback address, running in a thread of its own, so no
// outside network is needed.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.set_keep_alive_max_count(1);  // one request per connection: no idle threads held
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello world", "text/plain");
    });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      const auto b = ByteRamp();
      res.set_content(std::string(b.begin(), b.end()), "application/octet-stream");
    });
    server_.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
      const auto png = testimg::GradientPng(6, 4);
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'x'), "application/octet-stream");
    });
    server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      // The server calls this repeatedly with the offset reached so far, sending ten parts of
      // 10,000 bytes. A chunked answer carries no length up front, so a size limit has to be
      // applied while the body arrives.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 100000) {
          sink.done();
          return true;
        }
        const std::string part(10000, 'y');
        return sink.write(part.data(), part.size());
      });
    });
    // The number comes back in the body, so an answer handed to the wrong request can be
    // recognised.
    server_.Get(R"(/echo/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("echo " + std::string(req.matches[1]), "text/plain");
    });
    // Binding before the thread starts makes the port known to the tests, and letting the system
    // choose it avoids clashes between parallel runs.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    ASSERT_TRUE(WaitFor([this] { return server_.is_running(); }));
  }

  void TearDown() override {
    // The client goes first, so no transfer is left using the server; stopping the server then
    // makes the listening call return, without which the join would never end.
    Http::Shutdown();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

TEST_F(HttpTest, ResultsArriveOnlyThroughPumpOnTheMainThread) {
  auto text = Http::Get(Url("/hello"));
  auto bytes = Http::Get(Url("/bytes"));
  std::vector<std::thread::id> callbackThreads;
  text->OnDone([&](HttpRequest& r) {
    callbackThreads.push_back(std::this_thread::get_id());
    EXPECT_EQ(r.text(), "hello world");
  });

  // Both finish on the worker, yet nothing is visible before Pump.
  ASSERT_TRUE(WaitFor([] { return Http::InFlight() == 0; }));
  EXPECT_FALSE(text->IsDone());
  EXPECT_FALSE(bytes->IsDone());
  EXPECT_TRUE(callbackThreads.empty());

  Http::Pump();
  ASSERT_TRUE(text->IsDone() && bytes->IsDone());
  EXPECT_TRUE(text->Ok()) << text->error();
  EXPECT_EQ(text->status(), 200);
  EXPECT_EQ(text->contentType(), "text/plain");
  EXPECT_TRUE(bytes->Ok()) << bytes->error();
  EXPECT_EQ(bytes->bytes(), ByteRamp());
  EXPECT_EQ(bytes->contentType(), "application/octet-stream");
  ASSERT_EQ(callbackThreads.size(), 1u);
  EXPECT_EQ(callbackThreads[0], std::this_thread::get_id());

  // A callback added after the fact runs at once; one that throws is logged, not thrown.
  int late = 0;
  // The request is already done, so the callback runs inside this call and the count can be
  // checked on the next line.
  text->OnDone([&](HttpRequest&) { ++late; });
  EXPECT_EQ(late, 1);
  engine::Log::SetEcho(false);
  EXPECT_NO_THROW(bytes->OnDone([](HttpRequest&) { throw std::runtime_error("boom"); }));
  engine::Log::SetEcho(true);
  EXPECT_TRUE(engine::Log::Contains("boom"));
}

TEST_F(HttpTest, DecodesImagesOnTheWorker) {
  auto plain = Http::Get(Url("/image.png"));
  auto decoded = Http::Get(Url("/image.png"), HttpOptions{.decodeImage = true});
  // The download itself succeeds here; only the decoding fails, and that has to turn the whole
  // request into a failure.
  auto notImage = Http::Get(Url("/hello"), HttpOptions{.decodeImage = true});
  ASSERT_TRUE(WaitFor([&] { return plain->IsDone() && decoded->IsDone() && notImage->IsDone(); }, true));

  ASSERT_TRUE(decoded->Ok()) << decoded->error();
  ASSERT_NE(decoded->image(), nullptr);
  EXPECT_EQ(decoded->image()->width(), 6);
  EXPECT_EQ(decoded->image()->height(), 4);
  EXPECT_EQ(decoded->image()->PixelAt(5, 3), 0x5030C8FFu);
  EXPECT_EQ(decoded->contentType(), "image/png");

  // The raw bytes decode the same on the main thread.
  EXPECT_EQ(plain->image(), nullptr);
  engine::PixelImage image;
  std::string error;
  // Decodes the bytes of the undecoded request as a reference, so the worker's picture is compared
  // with the same data decoded directly.
  ASSERT_TRUE(engine::DecodeImage(plain->bytes(), image, error)) << error;
  EXPECT_EQ(image.pixels(), decoded->image()->pixels());

  EXPECT_FALSE(notImage->Ok());
  EXPECT_NE(notImage->error().find("image:"), std::string::npos) << notImage->error();
}

TEST_F(HttpTest, FailuresComeBackAsErrors) {
  SilentPort silent;
  const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  struct Case {
    const char* name;
    std::string url;
    HttpOptions opt;
    long status;
    const char* errorPart;
  };
  // The status tells how far a request got: 0 without any answer, 200 when a body was cut off at
  // its limit, 302 when a redirect was not followed. The redirect to a file fails even though
  // files are allowed, so an answer from the web cannot lead to a local file. The order matters,
  // because two entries are picked by index below.
  const Case cases[] = {
      {"not found", Url("/missing"), {}, 404, "HTTP status 404"},
      {"connection refused", refusedUrl, {}, 0, "connect"},
      {"timeout", silent.Url(), {.totalTimeoutMs = 300}, 0, "Timeout"},
      {"body too large", Url("/big"), {.maxBodyBytes = 1000}, 200, "body larger than 1000 bytes"},
      {"chunked body too large",
       Url("/big-chunked"),
       {.maxBodyBytes = 1000},
       200,
       "body larger than 1000 bytes"},
      {"redirect loop", Url("/loop"), {.maxRedirects = 3}, 302, "redirects"},
      {"redirect to a file", Url("/to-file"), {.allowedSchemes = {"http", "file"}}, 302, "protocol"},
      {"scheme not allowed", "ftp://127.0.0.1/x", {}, 0, "refused: scheme not allowed"},
      {"file not allowed by default", "file:///etc/hostname", {}, 0, "refused: scheme not allowed"},
      {"allowed but unsupported", "gopher://127.0.0.1/", {.allowedSchemes = {"gopher"}}, 0, "not supported"},
      {"control characters", Url("/hello\r\nX: y"), {}, 0, "control characters"},
      {"missing file", "file:///no/such/dir/feed.json", {.allowedSchemes = {"file"}}, 0, "cannot open"},
  };
  engine::Log::SetEcho(false);
  std::vector<std::shared_ptr<HttpRequest>> requests;
  for (const auto& c : cases) requests.push_back(Http::Get(c.url, c.opt));
  engine::Log::SetEcho(true);
  // Refusals are immediate; nothing was sent for them.
  EXPECT_TRUE(requests[7]->IsDone());
  // Entries 7 and 10 are the disallowed scheme and the control characters; a case inserted before
  // them shifts these numbers.
  EXPECT_TRUE(requests[10]->IsDone());

  ASSERT_TRUE(WaitFor(
      [&] { return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->IsDone(); }); },
      true));
  for (size_t i = 0; i < requests.size(); ++i) {
    const auto& r = *requests[i];
    EXPECT_FALSE(r.Ok()) << cases[i].name;
    EXPECT_EQ(r.status(), cases[i].status) << cases[i].name;
    // Compares only a part of the message, since the rest may come from the transfer library.
    EXPECT_NE(r.error().find(cases[i].errorPart), std::string::npos) << cases[i].name << ": " << r.error();
  }
  EXPECT_EQ(requests[0]->text(), "nope");  // error bodies still arrive
}

TEST_F(HttpTest, ReadsFileUrlsWhenAllowed) {
  const auto dir = std::filesystem::temp_directory_path() / ("lanesplit_http_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto feed = dir / "my feed.json";
  std::ofstream(feed) << R"({"slots":[]})";
  const auto png = testimg::GradientPng(3, 2);
  std::ofstream(dir / "banner.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), png.size());
  // The file has a proper PNG signature with no valid data after it, so looking at the first bytes
  // alone would not expose it.
  std::ofstream(dir / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n garbage";

  const HttpOptions files{.allowedSchemes = {"file"}};
  HttpOptions images = files;
  images.decodeImage = true;
  auto text = Http::Get(engine::Url::FromPath(feed), files);
  auto image = Http::Get("file:///" + (dir / "banner.png").string(), images);  // the image cache's form
  auto broken = Http::Get(engine::Url::FromPath(dir / "broken.png"), images);
  // The feed is 12 bytes long, so a limit of 4 has to refuse it: the size limit holds for files
  // too.
  auto tooBig =
      Http::Get(engine::Url::FromPath(feed), HttpOptions{.allowedSchemes = {"file"}, .maxBodyBytes = 4});
  ASSERT_TRUE(WaitFor(
      [&] { return text->IsDone() && image->IsDone() && broken->IsDone() && tooBig->IsDone(); }, true));

  EXPECT_TRUE(text->Ok()) << text->error();
  // A file that was read reports 200 like a web answer, so callers can treat both alike.
  EXPECT_EQ(text->status(), 200);
  EXPECT_EQ(text->text(), R"({"slots":[]})");
  EXPECT_EQ(text->contentType(), "application/json");
  ASSERT_TRUE(image->Ok()) << image->error();
  EXPECT_EQ(image->image()->width(), 3);
  EXPECT_FALSE(broken->Ok());  // a corrupt cache file reads as an error
  EXPECT_FALSE(tooBig->Ok());
  std::filesystem::remove_all(dir);
}

// A picture takes a while to decode; downloads asked for after it must not wait for that.
TEST_F(HttpTest, DownloadsDoNotWaitForAPictureBeingDecoded) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("lanesplit_decode_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The size is that of the unpacked rows: 4096 rows of one filter byte and 4096 pixels of 4
  // bytes, about 67 million bytes.
  const auto big = testimg::RawPng(4096, 4096, 6, 8, false, 4096u * (1 + 4 * 4096u));  // 64 MB of pixels
  std::ofstream(dir / "big.png", std::ios::binary).write(reinterpret_cast<const char*>(big.data()), big.size());
  std::ofstream(dir / "note.txt") << "note";

  const HttpOptions files{.allowedSchemes = {"file"}};
  HttpOptions images = files;
  images.decodeImage = true;
  std::vector<std::string> order;
  // Asked for first, so a worker that decoded in line would deliver the picture before the note
  // and reverse the order checked below.
  auto picture = Http::Get(engine::Url::FromPath(dir / "big.png"), images);
  auto note = Http::Get(engine::Url::FromPath(dir / "note.txt"), files);
  picture->OnDone([&](HttpRequest&) { order.push_back("picture"); });
  note->OnDone([&](HttpRequest&) { order.push_back("note"); });
  ASSERT_TRUE(WaitFor([&] { return picture->IsDone() && note->IsDone(); }, true));

  EXPECT_EQ(order, (std::vector<std::string>{"note", "picture"}));
  ASSERT_TRUE(picture->Ok()) << picture->error();
  EXPECT_EQ(picture->image()->width(), 4096);
  EXPECT_EQ(note->text(), "note");
  std::filesystem::remove_all(dir);
}

TEST_F(HttpTest, ReleasingOrCancellingStopsTheTransfer) {
  SilentPort silent;
  // Far longer than the 30 s that WaitFor allows, so a transfer that ends in time cannot have
  // ended by timing out.
  const HttpOptions slow{.totalTimeoutMs = 120000};
  auto released = Http::Get(silent.Url(), slow);
  int calls = 0;
  auto cancelled = Http::Get(silent.Url(), slow);
  cancelled->OnDone([&](HttpRequest&) { ++calls; });
  ASSERT_TRUE(WaitFor([] { return Http::InFlight() == 2; }));

  // Dropping the last reference to a request is enough to stop its transfer; there is no need to
  // call Cancel first.
  released.reset();
  // Completes the request inside the call, before any Pump, and its callback is not run.
  cancelled->Cancel();
  EXPECT_TRUE(cancelled->IsDone());
  EXPECT_EQ(cancelled->error(), "cancelled");
  // Both leave the worker long before their two-minute timeout.
  ASSERT_TRUE(WaitFor([] { return Http::InFlight() == 0; }, true));
  // Further pumps give a late result the chance to arrive; it must neither run the callback nor
  // replace the error.
  for (int i = 0; i < 5; ++i) Http::Pump();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cancelled->error(), "cancelled");

  // Released straight after Get, before the worker saw it.
  for (int i = 0; i < 20; ++i) Http::Get(Url("/hello"));
  // The results of those calls were thrown away, so each request lost its owner at once and must
  // still leave the count.
  ASSERT_TRUE(WaitFor([] { return Http::InFlight() == 0; }, true));
}

TEST_F(HttpTest, ManyRequestsInFlightAllAnswered) {
  constexpr int kCount = 64;
  const HttpOptions opt{.connectTimeoutMs = 20000, .totalTimeoutMs = 60000};
  std::vector<std::shared_ptr<HttpRequest>> requests;
  int answered = 0;
  bool allOnMain = true;
  const auto main = std::this_thread::get_id();
  for (int i = 0; i < kCount; ++i) {
    requests.push_back(Http::Get(Url("/echo/" + std::to_string(i)), opt));
    // The index is captured by value because the callback runs after the loop has moved on. The
    // plain counter needs no lock, as the callbacks run on the thread that pumps.
    requests.back()->OnDone([&, i](HttpRequest& r) {
      ++answered;
      allOnMain = allOnMain && std::this_thread::get_id() == main;
      EXPECT_EQ(r.text(), "echo " + std::to_string(i)) << r.error();
    });
  }
  ASSERT_TRUE(WaitFor([&] { return answered == kCount; }, true));
  EXPECT_TRUE(allOnMain);
  for (auto& r : requests) EXPECT_TRUE(r->Ok()) << r->url() << ": " << r->error();
}

TEST_F(HttpTest, ShutdownWithRequestsInFlightThenRestart) {
  SilentPort silent;
  std::vector<std::shared_ptr<HttpRequest>> stuck;  // more than the per-server connection cap: some queue
  for (int i = 0; i < 10; ++i)
    stuck.push_back(Http::Get(silent.Url(), HttpOptions{.totalTimeoutMs = 120000}));
  // Requests waiting for a free connection count as in flight too, so the number reaches 10
  // although not all of them are connected.
  ASSERT_TRUE(WaitFor([] { return Http::InFlight() == 10; }));
  // Finishes the waiting requests itself, so they are done with an error and need no further Pump.
  Http::Shutdown();
  for (auto& r : stuck) {
    EXPECT_TRUE(r->IsDone());
    EXPECT_EQ(r->error(), "HTTP shut down");
  }
  EXPECT_EQ(Http::InFlight(), 0u);
  // No explicit start is needed: the first Get after a shutdown brings the client back.
  auto again = Http::Get(Url("/hello"));
  ASSERT_TRUE(WaitFor([&] { return again->IsDone(); }, true));
  EXPECT_TRUE(again->Ok()) << again->error();
}

TEST_F(HttpTest, ProcessExitWithRequestsInFlight) {
  // In this style the child process runs the test binary afresh. A bare fork would copy only the
  // calling thread, and the server's thread is already running here.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Statics are destroyed during exit in reverse order, so the held request is released while its
  // transfer may still be running, and its port goes after it. The child has to get through that
  // without a crash or a hang and return 0.
  EXPECT_EXIT(
      {
        static SilentPort silent;
        static std::shared_ptr<HttpRequest> held = Http::Get(silent.Url());
        Http::Get(silent.Url())->OnDone([](HttpRequest&) {});
        WaitFor([] { return Http::InFlight() >= 1; });
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
