/*
 * Turns analytics events into JSON lines and appends them to a file in batches. Write puts each
 * line in a buffer; a full batch, enough elapsed time in Tick, an explicit Flush or destruction
 * sends the buffer to disk. Flush first rotates the file if the batch would push it past the
 * limit, and empties the buffer only after a successful write, so a failed batch is tried again.
 */
#include "sdk/analytics/jsonl_sink.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"

namespace sdk::analytics {

namespace fs = std::filesystem;

JsonLinesSink::JsonLinesSink(fs::path file, uintmax_t rotateBytes)
    : file_(std::move(file)), rotateBytes_(rotateBytes) {}

JsonLinesSink::~JsonLinesSink() { Flush(); }

std::string JsonLinesSink::Line(const Event& event) {
  nlohmann::json params = nlohmann::json::array();
  // Pairs go into an array because a JSON object would lose the order and repeated names.
  for (const auto& [name, value] : event.params) params.push_back({name, value});
  nlohmann::json line = {{"t", event.time}, {"name", event.name}, {"params", std::move(params)}};
  // Event texts come from anywhere: never let a bad byte stop the file.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonLinesSink::Write(const Event& event) {
  // Reached only while writes keep failing, since a successful flush empties the buffer; the
  // oldest line is dropped.
  if (buffer_.size() >= kMaxBuffered) buffer_.erase(buffer_.begin());
  buffer_.push_back(Line(event));
  if (buffer_.size() >= kBatchEvents) Flush();
}

void JsonLinesSink::Tick(double realNow) {
  Analytics::Tick(realNow);
  now_ = realNow;
  if (!buffer_.empty() && now_ - lastFlush_ >= kBatchSeconds) Flush();
}

void JsonLinesSink::RotateIfNeeded(size_t adding) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file_, ec);
  // A missing file sets `ec` and needs no rotation. With a limit of 100 and 80 bytes on disk,
  // adding 20 stays and adding 21 rotates. An empty file is never moved, even for a batch larger
  // than the limit.
  if (ec || size == 0 || size + adding <= rotateBytes_) return;
  fs::path old = file_;
  old += ".1";
  fs::rename(file_, old, ec);
  // Flush carries on after this and appends to the oversized file.
  if (ec) engine::Log::Warning("Analytics: could not rotate " + file_.string() + ": " + ec.message());
}

void JsonLinesSink::Flush() {
  // Set before the attempt, so after a failure Tick waits another kBatchSeconds before it retries.
  lastFlush_ = now_;
  if (buffer_.empty()) return;
  std::string text;
  for (const auto& l : buffer_) text += l + '\n';
  RotateIfNeeded(text.size());
  // Binary mode keeps each newline one byte, matching the size given to RotateIfNeeded.
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (out) out.flush();
  if (!out) {
    if (!failed_) engine::Log::Error("Analytics: cannot write " + file_.string() + "; events kept for later");
    failed_ = true;
    return;
  }
  failed_ = false;
  buffer_.clear();
}

}  // namespace sdk::analytics
