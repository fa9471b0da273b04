/*
 * Checks content paths and reads whole files under a size cap. ContentPath first judges the path
 * by its text, then resolves links on disk to see where it really ends. ReadRegularFile opens
 * first and inspects the open descriptor, so the file it checks is the file it reads.
 */
#include "engine/core/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

bool ContentPath(const fs::path& root, const fs::path& relative, fs::path& out, std::string& error) {
  // Normalising folds inner ".." parts, so one that still climbs out stands at the front: "a/../b"
  // becomes "b", while "a/../../b" becomes "../b".
  const fs::path normal = relative.lexically_normal();
  if (relative.empty() || normal.empty() || normal == ".") return error = "empty content path", false;
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    return error = "content path '" + relative.generic_string() + "' must be relative to the content folder",
           false;
  if (*normal.begin() == "..")
    return error = "content path '" + relative.generic_string() + "' leads outside the content folder", false;
  out = root / normal;
  // A link inside the content folder may not lead out of it either.
  std::error_code ec;
  fs::path realRoot = fs::weakly_canonical(root, ec);
  if (ec) return true;  // no such root: the read fails and says so
  // The weak form accepts a tail that does not exist yet, so a missing file passes here and is
  // reported by the read instead.
  fs::path real = fs::weakly_canonical(out, ec);
  if (ec) return true;
  // Compared part by part, not as text: with root "/data/game", the path "/data/game2/x" differs
  // at the second name and is refused.
  auto mismatch = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  if (mismatch.first != realRoot.end())
    return error = "content path '" + relative.generic_string() + "' leads outside the content folder", false;
  return true;
}

bool ReadRegularFile(const fs::path& file, std::string& out, std::string& error, std::size_t maxBytes) {
  // Non-blocking, so that opening a FIFO returns at once; fstat then refuses it.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return error = std::string("cannot read the file: ") + std::strerror(errno), false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok)
    error = std::string("cannot read the file: ") + std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    ok = false, error = "not a regular file";
  else if (static_cast<std::size_t>(st.st_size) > maxBytes)
    ok = false, error = "file too large (" + std::to_string(st.st_size) + " bytes, at most " +
                        std::to_string(maxBytes) + ")";
  if (ok) {
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      // A signal interrupted the read before any data came; try again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = false, error = std::string("cannot read the file: ") + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      // Checked before the append, so `out` never holds more than `maxBytes`. After a failure it
      // may still hold the part read so far.
      if (out.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while being read
        ok = false, error = "file too large (more than " + std::to_string(maxBytes) + " bytes)";
        break;
      }
      out.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace engine
