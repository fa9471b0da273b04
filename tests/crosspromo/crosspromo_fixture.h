// A headless engine with a Vexil_Manager, a host with a data folder of its own,
// a store, and a real HTTP server on 127.0.0.1 serving feeds and banners.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/host/host.h"
#include "engine/store/store.h"
#include "game/crosspromo/vexil_manager.h"

namespace cptest {

// Records the links it is asked to open; folders live in a temporary data folder.
class FakeHost final : public engine::Host {
 public:
  explicit FakeHost(std::filesystem::path data) : data_(std::move(data)) {}
  const std::filesystem::path& DataFolder() const override { return data_; }
  std::filesystem::path PersistentFolder(std::string_view name) override;
  bool OpenUrl(std::string_view url) override {
    opened.emplace_back(url);
    return true;
  }
  void RequestQuit() override {}
  bool QuitRequested() const override { return false; }
  void SetKeepScreenAwake(bool) override {}
  bool KeepScreenAwake() const override { return false; }
  int SystemMemoryMB() const override { return 4096; }
  bool NetworkReachable() const override { return true; }
  std::string_view BackKeyName() const override { return "Escape"; }

  std::vector<std::string> opened;

 private:
  std::filesystem::path data_;
};

// Serves whatever the test puts under a path, and counts the requests per path.
class FeedServer {
 public:
  FeedServer();
  ~FeedServer();
  void Put(const std::string& path, std::string body, std::string type = "application/json",
           int status = 200);
  // A handler of its own for `path` (redirects, slow answers).
  void Handle(const std::string& path, httplib::Server::Handler handler);
  int Hits(const std::string& path);
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  struct Entry {
    std::string body, type;
    int status = 200;
    httplib::Server::Handler handler;
  };
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::map<std::string, int> hits_;
};

struct FeedSlot {
  std::string slotid, adurl, imgurl;
};
std::string FeedJson(const std::vector<FeedSlot>& slots);

class CrossPromoTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A manager on a new object; `setup` runs before its first frame.
  game::Vexil_Manager* MakeManager(const std::string& mainFeed, const std::string& backFeed,
                                   const std::function<void(game::Vexil_Manager&)>& setup = {});
  // Runs frames (with short real pauses for the network) until `done`, for at most `seconds` of real time.
  bool RunUntil(const std::function<bool()>& done, double seconds = 20);
  void Frames(int n);
  bool BothReady() const;
  std::string StoreLink(const std::string& pkg) const { return "https://play.example/details?id=" + pkg; }

  std::filesystem::path dir_;
  std::unique_ptr<FakeHost> host_;
  std::unique_ptr<engine::Store> store_;
  std::unique_ptr<engine::Engine> engine_;
  FeedServer server_;
  game::Vexil_Manager* manager_ = nullptr;
  std::vector<std::string> debug_;  // texts handed to DebugLog
};

}  // namespace cptest
