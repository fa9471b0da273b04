// Reading the game's content files: every path names a regular file inside the content root, and no
// file is read past a size cap. Scene files and templates come this way; other content readers may too.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

// Largest content file read whole (a scene of tens of thousands of objects is a few MB).
inline constexpr std::size_t kMaxContentFileBytes = std::size_t(64) << 20;

// `relative` joined to `root`, or false with `error` when it is empty, absolute, climbs out of the root
// with "..", or leads outside it through a link.
bool ContentPath(const std::filesystem::path& root, const std::filesystem::path& relative,
                 std::filesystem::path& out, std::string& error);
// Reads a whole regular file of at most `maxBytes`; false with `error` for anything else (missing,
// a folder, a FIFO or device, too big). Never blocks on a FIFO.
bool ReadRegularFile(const std::filesystem::path& file, std::string& out, std::string& error,
                     std::size_t maxBytes = kMaxContentFileBytes);

}  // namespace engine
