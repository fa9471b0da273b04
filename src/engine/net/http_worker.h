// Internal to lanesplit_net: the worker thread that runs every transfer, the
// threads that decode downloaded pictures, and the record a transfer shares
// between the main thread and the workers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http.h"

namespace engine {

struct HttpTransfer {
  // Set before Submit, then read-only.
  std::string url;
  HttpOptions opt;
  bool isFile = false;
  std::filesystem::path filePath;      // when isFile
  std::weak_ptr<HttpRequest> request;  // main thread only

  std::atomic<bool> cancelled{false};

  // Written by the worker; read by the main thread only after TakeFinished().
  HttpResult result;
};

// Lives for the whole process (never destroyed, so late cancels from static
// destructors stay safe); its threads start on the first Submit and stop in Stop().
class HttpWorker {
 public:
  static HttpWorker& Instance();

  void Submit(std::shared_ptr<HttpTransfer> t);
  // A transfer was cancelled: let the worker drop it now rather than at its next timeout.
  void Wake();
  // Finished transfers since the last call, in completion order.
  std::vector<std::shared_ptr<HttpTransfer>> TakeFinished();
  // Stops and joins the thread. `finished` gets results not yet taken; `dropped`
  // the transfers that were still queued or running.
  void Stop(std::vector<std::shared_ptr<HttpTransfer>>& finished,
            std::vector<std::shared_ptr<HttpTransfer>>& dropped);
  std::size_t InFlight() const { return inFlight_.load(); }

 private:
  HttpWorker() = default;
  void Run();
  void Decode();  // one decode thread
  // A transfer's bytes are in: hand it to a decode thread when it wants a picture, else finish it.
  void Transferred(std::shared_ptr<HttpTransfer> t);
  void Finish(std::shared_ptr<HttpTransfer> t);

  mutable std::mutex mutex_;
  std::thread thread_;
  std::vector<std::thread> decoders_;
  std::condition_variable decodeWake_;
  std::deque<std::shared_ptr<HttpTransfer>> toDecode_;
  void* multi_ = nullptr;  // CURLM*, created before the thread starts, freed after it ends
  bool stopping_ = false;
  std::vector<std::shared_ptr<HttpTransfer>> incoming_;
  std::vector<std::shared_ptr<HttpTransfer>> finished_;
  std::vector<std::shared_ptr<HttpTransfer>> leftovers_;  // handed back by Run() when stopping
  std::atomic<std::size_t> inFlight_{0};
};

}  // namespace engine
