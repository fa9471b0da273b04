/*
 * Runs HTTP and file transfers on one background thread and decodes pictures on a few others, so a
 * caller only queues work and collects results. A transfer goes from Submit through incoming_ to
 * Run, then to Transferred, which may route it over toDecode_ to a Decode thread, and Finish
 * leaves it in finished_ for TakeFinished. mutex_ guards these queues and stopping_, and is
 * released while transfers run, files are read or pictures decode. inFlight_ counts a queued
 * transfer until it is finished or found cancelled.
 */
#include "engine/net/http_worker.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/host/files.h"
#include "engine/image/image_decode.h"

// No logging in here: the worker may still run during static destruction, after
// the log is gone. Every message travels back in the transfer's error text.

namespace engine {
namespace {

// curl keeps raw pointers to this record and to errorBuffer, so it lives behind a unique_ptr and
// stays at one address while the active list changes. Destroying it does not free easy; whoever
// drops it cleans up the handle first.
struct Active {
  std::shared_ptr<HttpTransfer> t;
  CURL* easy = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  bool overLimit = false;
  std::string protocols;
  std::string noProxy;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* a = static_cast<Active*>(user);
  const size_t n = size * count;
  auto& body = a->t->result.body;
  // With a limit of 10 and 8 bytes held, a chunk of 4 would make 12 and is refused whole; reaching
  // exactly 10 passes.
  if (body.size() + n > a->t->opt.maxBodyBytes) {
    a->overLimit = true;
    return 0;  // makes curl stop with a write error
  }
  body.insert(body.end(), data, data + n);
  return n;
}

// A non-zero return makes curl abort the transfer, so a cancel also takes effect inside
// curl_multi_perform.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Active*>(user)->t->cancelled.load() ? 1 : 0;
}

// Ignores case and emits each known scheme at most once, in a fixed order: "HTTPS", "ftp", "http"
// becomes "http,https".
std::string Protocols(const HttpOptions& opt) {
  std::string list;
  for (const char* p : {"http", "https"}) {
    for (const auto& a : opt.allowedSchemes) {
      if (strcasecmp(a.c_str(), p) == 0) {
        list += (list.empty() ? "" : ",") + std::string(p);
        break;
      }
    }
  }
  return list;
}

// Loopback never goes through a proxy: local servers (tests, tools) must stay local.
std::string NoProxy() {
  // Setting CURLOPT_NOPROXY overrides the environment variable, so its value is merged in here.
  // The first non-empty one wins, lower case before upper.
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* v = std::getenv(name); v && *v) return std::string(v) + "," + list;
  }
  return list;
}

std::string ContentTypeForPath(const std::filesystem::path& path) {
  // Goes by the file name alone; lower-casing lets "A.PNG" match .png.
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".json") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

// Pictures decode on threads of their own: a large one takes a while, and the
// transfer thread must go on serving every other download meanwhile.
constexpr int kDecodeThreads = 2;

// A transfer that ended in an error, such as HTTP status 404, is not decoded.
bool WantsDecode(const HttpTransfer& t) { return t.opt.decodeImage && t.result.error.empty(); }

// Called without mutex_ held. The pixels go into a fresh object that is attached only on success;
// a failure sets the error instead.
void DecodeBody(HttpTransfer& t) {
  auto image = std::make_shared<PixelImage>();
  std::string error;
  if (DecodeImage(t.result.body, *image, error, t.opt.imageLimits))
    t.result.image = std::move(image);
  else
    t.result.error = error;
}

void ReadFile(HttpTransfer& t) {
  std::string error;
  auto bytes = Files::ReadAll(t.filePath, &error, t.opt.maxBodyBytes);
  if (!bytes) {
    t.result.error = error;
    return;
  }
  // A file that could be read reports 200, like a successful HTTP answer.
  t.result.status = 200;
  t.result.body = std::move(*bytes);
  t.result.contentType = ContentTypeForPath(t.filePath);
}

std::unique_ptr<Active> StartEasy(std::shared_ptr<HttpTransfer> t) {
  auto a = std::make_unique<Active>();
  a->t = std::move(t);
  a->easy = curl_easy_init();
  // The caller tests easy for null. From here on the transfer is reached through a->t, because t
  // has been moved from.
  if (!a->easy) return a;
  const HttpOptions& o = a->t->opt;
  a->protocols = Protocols(o);
  a->noProxy = NoProxy();
  CURL* e = a->easy;
  curl_easy_setopt(e, CURLOPT_URL, a->t->url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, a.get());
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  // Keeps curl from using signals for its timeouts, which do not mix with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, o.maxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
  // Fails early when the server declares a length over the limit; OnBody covers bodies whose
  // length is not known beforehand.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, a->protocols.c_str());
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, a->protocols.c_str());
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Lanesplit/1.0");
  curl_easy_setopt(e, CURLOPT_NOPROXY, a->noProxy.c_str());
  return a;
}

void Complete(Active& a, CURLcode rc) {
  HttpTransfer& t = *a.t;
  long status = 0;
  curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &status);
  t.result.status = status;
  char* type = nullptr;
  // The string belongs to the easy handle, so it is copied before the handle is released.
  if (curl_easy_getinfo(a.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
    t.result.contentType = type;
  // Tested first because a refusal in OnBody arrives as a plain write error, which would hide the
  // real reason.
  if (a.overLimit || rc == CURLE_FILESIZE_EXCEEDED) {
    t.result.error = "body larger than " + std::to_string(t.opt.maxBodyBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    t.result.error = curl_easy_strerror(rc);
    if (a.errorBuffer[0]) t.result.error += std::string(": ") + a.errorBuffer;
  } else if (status < 200 || status > 299) {
    t.result.error = "HTTP status " + std::to_string(status);
  }
}

void GlobalInit() {
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)ok;
}
}  // namespace

HttpWorker& HttpWorker::Instance() {
  static HttpWorker* worker = new HttpWorker();  // deliberately never freed, see the header
  return *worker;
}

void HttpWorker::Submit(std::shared_ptr<HttpTransfer> t) {
  std::unique_lock lock(mutex_);
  // No joinable thread means first use or a Submit after Stop(), so this also restarts the worker.
  // The new Run() waits on mutex_ until t is queued.
  if (!thread_.joinable()) {
    GlobalInit();
    multi_ = curl_multi_init();
    // Like a browser: a few connections per server, reused, and the rest queued.
    if (multi_) curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    try {
      if (multi_) thread_ = std::thread(&HttpWorker::Run, this);
    } catch (const std::system_error&) {
      curl_multi_cleanup(static_cast<CURLM*>(multi_));
      multi_ = nullptr;
    }
    try {
      while (multi_ && decoders_.size() < kDecodeThreads) decoders_.emplace_back(&HttpWorker::Decode, this);
    } catch (const std::system_error&) {
      // Fewer decode threads; with none, the transfer thread decodes (see Transferred).
    }
    if (!multi_) {
      // Not counted in inFlight_, since this transfer bypasses Finish and its decrement.
      t->result.error = "HTTP worker could not start";
      finished_.push_back(std::move(t));
      return;
    }
  }
  // Queue and count change under one lock, so the worker cannot decrement first and wrap the
  // unsigned count.
  incoming_.push_back(std::move(t));
  ++inFlight_;
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpWorker::Wake() {
  std::lock_guard lock(mutex_);
  // multi_ is null before the first start and after Stop(); the lock keeps Stop() from freeing it
  // during the call.
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::vector<std::shared_ptr<HttpTransfer>> HttpWorker::TakeFinished() {
  std::lock_guard lock(mutex_);
  return std::exchange(finished_, {});
}

void HttpWorker::Transferred(std::shared_ptr<HttpTransfer> t) {
  if (WantsDecode(*t)) {
    std::unique_lock lock(mutex_);
    if (!decoders_.empty()) {
      toDecode_.push_back(std::move(t));
      decodeWake_.notify_one();
      return;
    }
    // Finish locks mutex_ again, and a slow decode must not hold up Submit or TakeFinished.
    lock.unlock();
    DecodeBody(*t);
  }
  Finish(std::move(t));
}

void HttpWorker::Decode() {
  std::unique_lock lock(mutex_);
  for (;;) {
    decodeWake_.wait(lock, [&] { return stopping_ || !toDecode_.empty(); });
    // Checked before the queue, so pictures still waiting stay in toDecode_ for Stop() to hand
    // back as dropped.
    if (stopping_) return;
    std::shared_ptr<HttpTransfer> t = std::move(toDecode_.front());
    toDecode_.pop_front();
    lock.unlock();
    if (t->cancelled) {
      --inFlight_;
    } else {
      DecodeBody(*t);
      Finish(std::move(t));
    }
    lock.lock();
  }
}

void HttpWorker::Finish(std::shared_ptr<HttpTransfer> t) {
  std::lock_guard lock(mutex_);
  // Pushed before the count drops, so whoever sees InFlight() reach 0 can already take the result.
  finished_.push_back(std::move(t));
  --inFlight_;
}

void HttpWorker::Stop(std::vector<std::shared_ptr<HttpTransfer>>& finished,
                      std::vector<std::shared_ptr<HttpTransfer>>& dropped) {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
      finished = std::exchange(finished_, {});
      return;
    }
    stopping_ = true;
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    decodeWake_.notify_all();
  }
  // Joined without mutex_, which the threads need in order to leave. The transfer thread goes
  // first because it can still add to toDecode_ and read decoders_.
  thread_.join();
  // A picture being decoded is finished first (a decode cannot be interrupted, and is bounded).
  for (auto& d : decoders_) d.join();
  decoders_.clear();
  std::lock_guard lock(mutex_);
  for (auto& t : toDecode_) leftovers_.push_back(std::move(t));
  toDecode_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  multi_ = nullptr;
  // Lets a later Submit start fresh threads.
  stopping_ = false;
  finished = std::exchange(finished_, {});
  dropped = std::exchange(leftovers_, {});
  // Dropped transfers never reach Finish, so their share of the count is cleared here.
  inFlight_ = 0;
}

void HttpWorker::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<std::unique_ptr<Active>> active;
  auto release = [&](Active& a) {
    // curl requires the easy handle to leave the multi handle before it is freed.
    curl_multi_remove_handle(multi, a.easy);
    curl_easy_cleanup(a.easy);
    a.easy = nullptr;
  };
  for (;;) {
    std::vector<std::shared_ptr<HttpTransfer>> fresh;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      fresh.swap(incoming_);
    }
    for (auto& t : fresh) {
      if (t->cancelled) {
        --inFlight_;
      } else if (t->isFile) {
        ReadFile(*t);
        Transferred(std::move(t));
      } else if (auto a = StartEasy(t); !a->easy || curl_multi_add_handle(multi, a->easy) != CURLM_OK) {
        // This handle never joined the multi handle, so it is freed directly and not through
        // release.
        if (a->easy) curl_easy_cleanup(a->easy);
        t->result.error = "could not start the transfer";
        Finish(std::move(t));
      } else {
        active.push_back(std::move(a));
      }
    }
    // Drop cancelled transfers now; their progress callback would stop them only later.
    std::erase_if(active, [&](std::unique_ptr<Active>& a) {
      if (!a->t->cancelled) return false;
      release(*a);
      --inFlight_;
      return true;
    });

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      // Copied now, since msg is no longer valid once release removes the handle.
      const CURLcode rc = msg->data.result;
      Active* a = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &a);
      auto it = std::find_if(active.begin(), active.end(), [&](auto& p) { return p.get() == a; });
      if (it == active.end()) continue;
      std::unique_ptr<Active> done = std::move(*it);
      active.erase(it);
      if (done->t->cancelled) {
        release(*done);
        --inFlight_;
        continue;
      }
      Complete(*done, rc);
      release(*done);
      Transferred(std::move(done->t));
    }
    // Sleeps until a socket is ready, a wakeup arrives or the time is up. A wakeup sent while no
    // poll is running ends the next one at once, so a Submit made after the swap above is not
    // missed.
    curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
  }
  // Stopping: hand every unfinished transfer back untouched.
  std::vector<std::shared_ptr<HttpTransfer>> left;
  // The easy handles must be gone before Stop() frees the multi handle.
  for (auto& a : active) {
    release(*a);
    left.push_back(std::move(a->t));
  }
  std::lock_guard lock(mutex_);
  for (auto& t : incoming_) left.push_back(std::move(t));
  incoming_.clear();
  leftovers_ = std::move(left);
}

}  // namespace engine
