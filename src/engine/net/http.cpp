#include "engine/net/http.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/host/url.h"
#include "engine/net/http_worker.h"

namespace engine {

// Lets the free functions below fill in a request's private result.
struct HttpAccess {
  static std::shared_ptr<HttpRequest> Make(std::string url) {
    std::shared_ptr<HttpRequest> r(new HttpRequest());
    r->url_ = std::move(url);
    return r;
  }
  static void Fail(HttpRequest& r, std::string error) {
    r.transfer_.reset();
    r.done_ = true;
    r.result_.error = std::move(error);
    r.onDone_ = nullptr;
  }
  // Moves the worker's result in; runs the callback unless told not to.
  static void Deliver(HttpRequest& r, HttpTransfer& t, bool runCallback) {
    r.transfer_.reset();
    r.done_ = true;
    r.result_ = std::move(t.result);
    auto cb = std::move(r.onDone_);
    r.onDone_ = nullptr;
    if (runCallback && cb) RunCallback(r, cb);
  }
  // A throwing callback is logged, never let through to the frame.
  static void RunCallback(HttpRequest& r, const std::function<void(HttpRequest&)>& cb) {
    try {
      cb(r);
    } catch (const std::exception& e) {
      Log::Error("HTTP callback for " + r.url_ + " threw: " + e.what());
    } catch (...) {
      Log::Error("HTTP callback for " + r.url_ + " threw");
    }
  }
  static HttpTransfer* TransferOf(HttpRequest& r) { return r.transfer_.get(); }
  static void Attach(HttpRequest& r, std::shared_ptr<HttpTransfer> t) { r.transfer_ = std::move(t); }
};

namespace {
bool g_pumping = false;

// Stops the worker at process exit, even if nobody called Shutdown.
struct ShutdownAtExit {
  ~ShutdownAtExit() { Http::Shutdown(); }
} g_shutdownAtExit;
}  // namespace

HttpRequest::~HttpRequest() {
  if (transfer_) {
    transfer_->cancelled = true;
    HttpWorker::Instance().Wake();
  }
}

void HttpRequest::OnDone(std::function<void(HttpRequest&)> cb) {
  if (!done_) {
    onDone_ = std::move(cb);
    return;
  }
  if (!cb || result_.error == "cancelled") return;
  HttpAccess::RunCallback(*this, cb);
}

void HttpRequest::Cancel() {
  if (done_) return;
  if (transfer_) {
    transfer_->cancelled = true;
    HttpWorker::Instance().Wake();
  }
  HttpAccess::Fail(*this, "cancelled");
}

namespace Http {

std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions opt) {
  auto request = HttpAccess::Make(url);
  auto refuse = [&](const std::string& why) {
    Log::Warning("HTTP request refused (" + why + "): " + url.substr(0, 200));
    HttpAccess::Fail(*request, "refused: " + why);
    return request;
  };
  if (Url::HasControlCharacters(url)) return refuse("control characters in the URL");
  if (!Url::SchemeAllowed(url, opt.allowedSchemes)) return refuse("scheme not allowed");

  auto t = std::make_shared<HttpTransfer>();
  const std::string scheme = Url::Scheme(url);
  if (scheme == "file") {
    if (!Url::ToPath(url, t->filePath)) return refuse("bad file URL");
    t->isFile = true;
  } else if (scheme != "http" && scheme != "https") {
    return refuse("scheme not supported");
  }
  t->url = std::move(url);
  t->opt = std::move(opt);
  t->request = request;
  HttpAccess::Attach(*request, t);
  HttpWorker::Instance().Submit(std::move(t));
  return request;
}

void Pump() {
  if (g_pumping) return;  // a callback that pumps again would deliver out of order
  g_pumping = true;
  struct Reset {
    ~Reset() { g_pumping = false; }
  } reset;
  for (auto& t : HttpWorker::Instance().TakeFinished()) {
    auto request = t->request.lock();
    // Gone, or cancelled (the request no longer points at this transfer): nobody to tell.
    if (!request || HttpAccess::TransferOf(*request) != t.get()) continue;
    HttpAccess::Deliver(*request, *t, true);
  }
}

void Shutdown() {
  std::vector<std::shared_ptr<HttpTransfer>> finished, dropped;
  HttpWorker::Instance().Stop(finished, dropped);
  // No callbacks here: Shutdown may run from static destruction.
  for (auto& t : finished) {
    if (auto request = t->request.lock(); request && HttpAccess::TransferOf(*request) == t.get())
      HttpAccess::Deliver(*request, *t, false);
  }
  for (auto& t : dropped) {
    if (auto request = t->request.lock(); request && HttpAccess::TransferOf(*request) == t.get())
      HttpAccess::Fail(*request, "HTTP shut down");
  }
}

std::size_t InFlight() { return HttpWorker::Instance().InFlight(); }

}  // namespace Http
}  // namespace engine
