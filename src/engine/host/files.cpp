/*
 * Reads, writes, lists and timestamps files through POSIX and std::filesystem, reporting failure
 * by return value plus an optional `error` text. Writing fills a temp file, syncs it and renames
 * it over the target, so a reader finds either the old content or the new, not a half-written mix.
 * Descriptors are owned by Fd, which closes them on early returns. errno is picked up straight
 * after a failing call, before another call can change it.
 */
#include "engine/host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine::Files {
namespace fs = std::filesystem;

namespace {
// Empty unless a test sets it; WriteAtomic runs it just before the rename.
std::function<void()>& WriteHook() {
  static std::function<void()> hook;
  return hook;
}

// Callers that don't want the text pass nullptr.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

std::string Describe(const fs::path& path, std::string_view what, int err) {
  return std::string(what) + " '" + path.string() + "': " + std::strerror(err);
}

Clock::time_point FromTimespec(const timespec& ts) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(ts.tv_sec) +
                                                                       std::chrono::nanoseconds(ts.tv_nsec)));
}

// Closes the descriptor on every way out.
struct Fd {
  // -1 means nothing to close. Code that closes by hand must reset this, or the destructor would
  // close a number that may by then belong to another file.
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// write() may take only part of the data: if 4 of 10 bytes go out, the loop continues with the
// other 6. An interrupted call is retried.
bool WriteFully(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

// stat follows symlinks, so a link to a regular file counts, while a folder does not.
bool Exists(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<unsigned char>> ReadAll(const fs::path& path, std::string* error, size_t maxBytes) {
  // Non-blocking, so that a FIFO in the path cannot hold the caller at open(); fstat then refuses it.
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (f.fd < 0) {
    SetError(error, Describe(path, "cannot open", errno));
    return std::nullopt;
  }
  struct stat st {};
  // Checking the open descriptor instead of the path ensures that the file examined is the one
  // read.
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetError(error, "not a regular file: '" + path.string() + "'");
    return std::nullopt;
  }
  // Refusing here avoids reserving memory for an oversized file.
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
    SetError(error, "file '" + path.string() + "' is larger than " + std::to_string(maxBytes) + " bytes");
    return std::nullopt;
  }
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  unsigned char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(f.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, Describe(path, "cannot read", errno));
      return std::nullopt;
    }
    // End of file ends the loop, not the size seen earlier, so a file that shrank or grew is still
    // read to its end.
    if (n == 0) break;
    // The file may grow while we read it; the cap still holds.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      SetError(error, "file '" + path.string() + "' is larger than " + std::to_string(maxBytes) + " bytes");
      return std::nullopt;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

// The order matters: data must reach the disk before the rename, or a crash could leave the final
// name on incomplete content. On failure the target keeps its old content.
bool WriteAtomic(const fs::path& path, std::span<const unsigned char> bytes, std::string* error) {
  if (path.filename().empty()) {
    SetError(error, "cannot write '" + path.string() + "': no file name");
    return false;
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // Same folder, so the rename never crosses file systems. A dot name keeps it out of sight.
  std::string temp = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  // mkstemp replaces the X's in place, so `temp` holds the real name from here on.
  Fd f{::mkstemp(temp.data())};
  if (f.fd < 0) {
    SetError(error, Describe(path, "cannot create a temp file for", errno));
    return false;
  }
  auto fail = [&](std::string_view what) {
    // Saved first, because unlink may overwrite errno.
    const int err = errno;
    ::unlink(temp.c_str());
    SetError(error, Describe(path, what, err));
    return false;
  };
  // mkstemp creates the file readable by its owner only, and the rename would carry that over to
  // the target.
  if (::fchmod(f.fd, 0644) != 0) return fail("cannot set permissions of");
  if (!WriteFully(f.fd, bytes.data(), bytes.size())) return fail("cannot write");
  if (::fsync(f.fd) != 0) return fail("cannot sync");
  // Some file systems report a write error only on close. The descriptor counts as gone even then,
  // so both ways reset it.
  if (::close(f.fd) != 0) {
    f.fd = -1;
    return fail("cannot close");
  }
  f.fd = -1;
  if (WriteHook()) WriteHook()();
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename a temp file onto");
  // Make the rename itself durable.
  Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  // The new file is already in place, so a failed folder sync does not fail the write.
  if (dir.fd >= 0) ::fsync(dir.fd);
  return true;
}

bool WriteAtomic(const fs::path& path, std::string_view text, std::string* error) {
  return WriteAtomic(path, std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()),
                     error);
}

// A file that is already missing counts as deleted, so repeating the call is harmless.
bool Remove(const fs::path& path, std::string* error) {
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  SetError(error, Describe(path, "cannot delete", errno));
  return false;
}

bool CreateFolder(const fs::path& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // An existing folder is no error for create_directories; is_directory confirms what actually
  // stands at the path.
  if (ec || !fs::is_directory(path, ec)) {
    SetError(error, "cannot create folder '" + path.string() + "': " + (ec ? ec.message() : "not a folder"));
    return false;
  }
  return true;
}

// If listing breaks off midway, the entries found so far are returned and `error` is set. Sorting
// by path makes the result repeatable, since directory order is unspecified.
std::vector<FileEntry> ListFiles(const fs::path& folder, std::string* error) {
  std::vector<FileEntry> files;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    SetError(error, "cannot list folder '" + folder.string() + "': " + ec.message());
    return files;
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    struct stat st {};
    // lstat: a symlink in the cache folder is not ours to age or delete through.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    files.push_back({it->path(), FromTimespec(st.st_mtim), static_cast<uintmax_t>(st.st_size)});
  }
  if (ec) SetError(error, "cannot list folder '" + folder.string() + "': " + ec.message());
  std::sort(files.begin(), files.end(),
            [](const FileEntry& a, const FileEntry& b) { return a.path < b.path; });
  return files;
}

std::optional<Clock::time_point> LastWriteTime(const fs::path& path, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    SetError(error, Describe(path, "cannot read the time of", errno));
    return std::nullopt;
  }
  return FromTimespec(st.st_mtim);
}

bool SetLastWriteTime(const fs::path& path, Clock::time_point when, std::string* error) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  timespec times[2];
  times[0].tv_sec = static_cast<time_t>(ns / 1000000000);
  times[0].tv_nsec = static_cast<long>(ns % 1000000000);
  // Division truncates towards zero, but tv_nsec must not be negative. Half a second before 1970
  // gives 0 s and -500000000 ns, which becomes -1 s and 500000000 ns.
  if (times[0].tv_nsec < 0) {  // times before 1970 round towards the past
    times[0].tv_nsec += 1000000000;
    times[0].tv_sec -= 1;
  }
  // The first entry is the access time, the second the modification time; both get the same value.
  times[1] = times[0];
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    SetError(error, Describe(path, "cannot set the time of", errno));
    return false;
  }
  return true;
}

// The hook stays for later writes until replaced; an empty function removes it.
void SetWriteHookForTests(std::function<void()> hook) { WriteHook() = std::move(hook); }

}  // namespace engine::Files
