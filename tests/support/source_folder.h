// Where this checkout's files are, so a test binary finds the content folder whether CTest runs it
// (which sets LANESPLIT_SOURCE_DIR) or someone starts it straight from the build folder.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace test {

inline std::filesystem::path SourceFolder() {
  const char* src = std::getenv("LANESPLIT_SOURCE_DIR");
  return std::filesystem::path(src && *src ? src : LANESPLIT_TEST_SOURCE_DIR);
}

inline std::filesystem::path ContentFolder() { return SourceFolder() / "content"; }

}  // namespace test
