/*
 * Runs the cross-promotion manager headless against a real local HTTP server. A test puts feeds
 * and images on the server, creates a manager with their addresses, then steps frames until a
 * condition holds. The server answers on its own threads, so its entries and hit counts are shared
 * under one mutex. The host, preferences, settings, package answers and debug observer are
 * process-wide, so they are set up before each test and the pointers into the fixture are cleared
 * after it.
 */
#include "crosspromo_fixture.h"

#include <unistd.h>

#include <sstream>

#include "engine/core/log.h"
#include "engine/host/files.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/net/http_system.h"
#include "engine/store/prefs.h"
#include "game/crosspromo/crosspromo_settings.h"
#include "game/crosspromo/crosspromo_types.h"
#include "game/crosspromo/jar_loader.h"
#include "sdk/packages/package_list.h"

namespace cptest {

std::filesystem::path FakeHost::PersistentFolder(std::string_view name) {
  std::filesystem::path folder = data_ / std::string(name);
  engine::Files::CreateFolder(folder);
  return folder;
}

FeedServer::FeedServer() {
  // One request per connection: an idle keep-alive connection would otherwise hold a server thread
  // and delay the stop and join in the destructor.
  server_.set_keep_alive_max_count(1);
  server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      ++hits_[req.path];
      auto it = entries_.find(req.path);
      if (it == entries_.end()) {
        res.status = 404;
        return;
      }
      // The entry is copied out so that a slow handler runs without the mutex; holding it would
      // block Put, Hits and other requests meanwhile.
      entry = it->second;
    }
    if (entry.handler) return entry.handler(req, res);
    res.status = entry.status;
    res.set_content(entry.body, entry.type.c_str());
  });
  // Binding happens before the thread starts, so the port is known and Url works as soon as the
  // constructor returns.
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  for (int i = 0; i < 2000 && !server_.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

FeedServer::~FeedServer() {
  // The thread sits in the listen call until the server stops, so joining first would wait
  // forever.
  server_.stop();
  thread_.join();
}

void FeedServer::Put(const std::string& path, std::string body, std::string type, int status) {
  std::lock_guard lock(mutex_);
  entries_[path] = {std::move(body), std::move(type), status, {}};
}

void FeedServer::Handle(const std::string& path, httplib::Server::Handler handler) {
  std::lock_guard lock(mutex_);
  entries_[path] = {{}, {}, 200, std::move(handler)};
}

int FeedServer::Hits(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Requests answered with 404 are counted too; a path not requested yet reads as 0.
  return hits_[path];
}

std::string FeedJson(const std::vector<FeedSlot>& slots) {
  std::ostringstream out;
  out << R"({"slots": [)";
  for (size_t i = 0; i < slots.size(); ++i)
    out << (i ? "," : "") << R"({"slotid": ")" << slots[i].slotid << R"(", "adurl": ")" << slots[i].adurl
        << R"(", "imgurl": ")" << slots[i].imgurl << R"("})";
  out << "]}";
  return out.str();
}

void CrossPromoTest::SetUp() {
  static int counter = 0;
  // The process id separates test processes running side by side, and the counter separates tests
  // within one process.
  dir_ = std::filesystem::temp_directory_path() /
         ("lanesplit_crosspromo_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  engine::Log::Clear();
  host_ = std::make_unique<FakeHost>(dir_);
  engine::Host::SetCurrent(host_.get());
  store_ = engine::Store::Open(dir_ / "prefs.db");
  engine::Prefs::Bind(store_.get());
  engine_ = std::make_unique<engine::Engine>();
  engine_->AddSystem<engine::HttpSystem>();
  engine_->AddSystem<engine::InputSystem>();
  game::RegisterCrossPromoTypes();
  game::CrossPromoSettings s;
  s.timeoutMs = 1500;
  game::SetCrossPromoSettings(s);
  sdk::packages::SetAnswer({});
  sdk::packages::SetInstalled({});
  sdk::packages::SetPresent(true);
  game::JarLoader::ResetForTests();
  game::Vexil_Manager::Instance = nullptr;
  // The observer is static but captures this fixture, so TearDown has to clear it before the
  // fixture is gone.
  game::Vexil_Manager::debugObserverForTests = [this](std::string_view m) { debug_.emplace_back(m); };
}

// The order matters: the engine goes first, while the host, preferences and observer its objects
// may use still exist. Preferences are unbound before their store closes, the host is cleared
// before it is destroyed, and the folder is removed last.
void CrossPromoTest::TearDown() {
  engine_.reset();
  engine::Http::Shutdown();
  game::Vexil_Manager::debugObserverForTests = {};
  engine::Prefs::Bind(nullptr);
  store_.reset();
  engine::Host::SetCurrent(nullptr);
  host_.reset();
  sdk::packages::SetAnswer({});
  std::filesystem::remove_all(dir_);
}

game::Vexil_Manager* CrossPromoTest::MakeManager(const std::string& mainFeed, const std::string& backFeed,
                                                 const std::function<void(game::Vexil_Manager&)>& setup) {
  manager_ = engine_->CreateObject("Vexil")->AddComponent<game::Vexil_Manager>();
  manager_->Vexil_AdURL = mainFeed;
  manager_->Vexil_AdURL_Backscreen = backFeed;
  manager_->BundleID = "com.me.this";
  // The callback runs after the defaults above, so it can override them.
  if (setup) setup(*manager_);
  return manager_;
}

// The condition is tested before the deadline and before each frame, so one that already holds
// succeeds without running a frame. Each frame advances the engine by 1/60 s however much real
// time passed; the limit is measured in real time.
bool CrossPromoTest::RunUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine_->Frame(1.f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void CrossPromoTest::Frames(int n) {
  for (int i = 0; i < n; ++i) engine_->Frame(1.f / 60);
}

bool CrossPromoTest::BothReady() const {
  // Without a manager the answer is false, so this can be polled before one is made.
  return manager_ && manager_->_Main_VexilReady && manager_->_Backscreen_VexilReady;
}

}  // namespace cptest
