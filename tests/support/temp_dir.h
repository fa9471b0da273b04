// A scratch folder per test (unique to the process, so parallel suites never share it), removed
// afterwards, plus small file helpers.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine::testing {

// A path under the temporary directory no other process or earlier call gets, cleared of anything
// a dead run left there; `prefix` names the suite.
inline std::filesystem::path UniqueTempPath(const std::string& prefix) {
  static std::atomic<int> counter{0};
  auto path = std::filesystem::temp_directory_path() /
              (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(path);
  return path;
}

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "lanesplit_test") : path_(UniqueTempPath(prefix)) {
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return file.string() + suffix;
}

}  // namespace engine::testing
