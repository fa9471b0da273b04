// JsonLinesSink: desktop analytics. Each event is one JSON line
//   {"t": game time, "name": NAME, "params": [[NAME, VALUE], ...]}
// appended to the file, in batches (every kBatchEvents events or kBatchSeconds
// of real time) and on Flush and destruction, so an exit loses nothing. Past
// `rotateBytes` the file moves to FILE.1 (replacing an older one) and a new
// file starts. A file that cannot be written is a log line, never a crash;
// the events stay buffered for the next try (up to a cap).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sdk/analytics/analytics.h"

namespace sdk::analytics {

class JsonLinesSink final : public Analytics {
 public:
  static constexpr uintmax_t kRotateBytes = 10u * 1024 * 1024;
  static constexpr size_t kBatchEvents = 32;
  static constexpr double kBatchSeconds = 5;
  static constexpr size_t kMaxBuffered = 100000;

  explicit JsonLinesSink(std::filesystem::path file, uintmax_t rotateBytes = kRotateBytes);
  ~JsonLinesSink() override;

  void Tick(double realNow) override;
  void Flush() override;
  const std::filesystem::path& file() const { return file_; }
  // One event as its file line (without the newline).
  static std::string Line(const Event& event);

 private:
  void Write(const Event& event) override;
  void RotateIfNeeded(size_t adding);

  std::filesystem::path file_;
  uintmax_t rotateBytes_;
  std::vector<std::string> buffer_;
  double lastFlush_ = 0;
  double now_ = 0;
  bool failed_ = false;  // the last write failed (logged once until one succeeds)
};

}  // namespace sdk::analytics
