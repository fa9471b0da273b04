// HTTP GET (and file:// reads) off the main thread. Get() hands the URL to a
// worker thread that runs libcurl; the result reaches the HttpRequest only when
// the main thread calls Http::Pump() (the engine does, once per frame), so game
// code never sees a half-finished request and nothing blocks a frame.
//
//   auto req = Http::Get("https://example.com/feed.json");
//   req->OnDone([](HttpRequest& r) { if (r.Ok()) Parse(r.text()); });
//
// Dropping the last shared_ptr cancels the transfer. At most 6 connections go to
// one server at a time (kept alive and reused); further requests queue. Only
// http and https go over the network, redirects included. Everything here is
// main-thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/image_decode.h"

namespace engine {

struct HttpTransfer;

struct HttpOptions {
  std::vector<std::string> allowedSchemes{"http", "https"};  // add "file" to read local files
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 15000;          // whole request, redirects included
  std::size_t maxBodyBytes = 8u << 20;  // larger bodies fail
  long maxRedirects = 5;
  bool decodeImage = false;  // decode the body as PNG/JPEG on a decode thread (see image())
  DecodeLimits imageLimits;  // with decodeImage: the largest picture accepted, the size to shrink to
};

// What a finished GET brought back (filled by the worker, then handed to the request).
struct HttpResult {
  long status = 0;  // HTTP status; 200 for a file read; 0 when nothing was received
  std::vector<unsigned char> body;
  std::string contentType;
  std::string error;                        // empty exactly when the request succeeded
  std::shared_ptr<const PixelImage> image;  // with HttpOptions::decodeImage
};

class HttpRequest {
 public:
  ~HttpRequest();  // cancels the transfer when still running
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // True once the result has arrived (or the request was refused or cancelled).
  bool IsDone() const { return done_; }
  // Done, no error and a 2xx status (file reads count as 200).
  bool Ok() const { return done_ && result_.error.empty(); }
  // HTTP status; 0 when no response came (refused, timeout, cancelled).
  long status() const { return result_.status; }
  // The body (also for error statuses such as 404).
  const std::vector<unsigned char>& bytes() const { return result_.body; }
  std::string text() const { return std::string(result_.body.begin(), result_.body.end()); }
  const std::string& contentType() const { return result_.contentType; }
  // Empty exactly when Ok(); otherwise what went wrong ("HTTP status 404", curl's message...).
  const std::string& error() const { return result_.error; }
  // The decoded image when HttpOptions::decodeImage was set and the body decoded; else null.
  const std::shared_ptr<const PixelImage>& image() const { return result_.image; }
  const std::string& url() const { return url_; }

  // `cb` runs once, on the main thread, when the result arrives during Pump();
  // at once when the request is already done. A cancelled request never calls it.
  void OnDone(std::function<void(HttpRequest&)> cb);
  // Stops the transfer; the request turns done with the error "cancelled".
  void Cancel();

 private:
  friend struct HttpAccess;
  HttpRequest() = default;

  std::string url_;
  std::shared_ptr<HttpTransfer> transfer_;  // shared with the worker until done
  std::function<void(HttpRequest&)> onDone_;
  bool done_ = false;
  HttpResult result_;
};

namespace Http {
// Starts a GET of `url`; a scheme outside opt.allowedSchemes is refused at once
// (the request comes back done, with an error, and nothing is sent).
std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions opt = {});
// Delivers finished results and runs their callbacks. Main thread, once per frame.
void Pump();
// Cancels everything in flight and stops the worker; never hangs. Requests
// still held turn done with an error. A later Get() starts a fresh worker.
void Shutdown();
// Transfers the worker still holds (queued or running); for tests and the console.
std::size_t InFlight();
}  // namespace Http

}  // namespace engine
