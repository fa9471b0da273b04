/*
 * Checks the file helpers on a real temporary folder: atomic replacement, size-limited reads,
 * removal and top-level listing. The two crash tests let a forked child do the writing and die by
 * SIGKILL, so the surviving parent can read the same path and must find one complete version.
 * Every test makes its own TempDir, so no files are shared between them.
 */
#include "engine/host/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "temp_dir.h"

using engine::testing::TempDir;

namespace Files = engine::Files;
using namespace std::chrono_literals;

namespace {
// A failed read becomes the text "<missing>", so a comparison fails with a readable value instead
// of dereferencing an empty result.
std::string ReadText(const std::filesystem::path& p) {
  auto bytes = Files::ReadAll(p);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
}

// Runs `body` in a child process and returns its wait status.
template <class F>
int InChild(F body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child has to end with _exit. Returning would run the rest of the test in a second
    // process, and exit would run atexit handlers and flush stdio buffers copied from the parent.
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}
}  // namespace

TEST(Files, AtomicWriteKilledBeforeRenameKeepsOldContent) {
  TempDir dir;
  const auto file = dir / "progress.db";
  ASSERT_TRUE(Files::WriteAtomic(file, std::string_view("old content")));

  const int killed = InChild([&] {
    // Installed after the fork, so the hook exists only in this child's memory; the second child
    // below writes without it.
    Files::SetWriteHookForTests([] { ::raise(SIGKILL); });
    Files::WriteAtomic(file, std::string_view("new content that never lands"));
  });
  // WTERMSIG means something only once WIFSIGNALED holds. Together they prove the hook fired, so
  // the old content below is not just the result of a write that failed early.
  ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL);
  EXPECT_EQ(ReadText(file), "old content");

  const int finished = InChild([&] { Files::WriteAtomic(file, std::string_view("new content")); });
  ASSERT_TRUE(WIFEXITED(finished));
  EXPECT_EQ(ReadText(file), "new content");
}

// Without a hook: a writer killed at random moments leaves one whole version.
TEST(Files, AtomicWriteKilledAtRandomLeavesAWholeVersion) {
  TempDir dir;
  const auto file = dir / "store.bin";
  // The two versions differ in both letter and length, so a truncated or mixed file equals
  // neither.
  const std::string a(300000, 'a'), b(200000, 'b');
  ASSERT_TRUE(Files::WriteAtomic(file, a));
  std::mt19937 rng(7);
  for (int round = 0; round < 15; ++round) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The loop has no exit; only the parent's SIGKILL ends it. It starts with b, which differs
      // from the a stored before the first round.
      for (int i = 0;; ++i) Files::WriteAtomic(file, i % 2 ? a : b);
    }
    // Waits 500 to 20499 microseconds, so the kill can land at different stages of a write. The
    // fixed seed repeats the delays, though not the scheduling.
    std::this_thread::sleep_for(std::chrono::microseconds(500 + rng() % 20000));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = ReadText(file);
    EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

TEST(Files, ReadErrorsNameTheFile) {
  TempDir dir;
  ASSERT_TRUE(Files::WriteAtomic(dir / "five", std::string_view("12345")));
  struct Case {
    std::filesystem::path path;
    std::size_t max;
    const char* part;
  };
  const Case cases[] = {
      {dir / "missing", 100, "cannot open"},
      {dir.path(), 100, "not a regular file"},
      {dir / "five", 4, "larger than 4 bytes"},
  };
  // Each failure must give its reason and the path. "five" holds 5 bytes against a limit of 4, so
  // it is refused, not cut short.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Files::ReadAll(c.path, &error, c.max)) << c.path;
    EXPECT_NE(error.find(c.part), std::string::npos) << error;
    EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
  }
  EXPECT_EQ(ReadText(dir / "five"), "12345");
  EXPECT_TRUE(Files::Exists(dir / "five"));
  // Exists answers for files: a folder that is there still gives false.
  EXPECT_FALSE(Files::Exists(dir.path()));
  EXPECT_TRUE(Files::Remove(dir / "five"));
  EXPECT_TRUE(Files::Remove(dir / "five"));  // already gone is fine
  EXPECT_FALSE(Files::Exists(dir / "five"));
}

TEST(Files, ListsTopLevelFilesAndTheirTimes) {
  TempDir dir;
  ASSERT_TRUE(Files::WriteAtomic(dir / "b_1.png", std::string_view("bb")));
  ASSERT_TRUE(Files::WriteAtomic(dir / "a_0.png", std::string_view("a")));
  ASSERT_TRUE(Files::CreateFolder(dir / "sub" / "deeper"));
  ASSERT_TRUE(Files::WriteAtomic(dir / "sub" / "inner.png", std::string_view("x")));
  std::filesystem::create_symlink(dir / "a_0.png", dir / "link.png");

  // 31 days back, far from the fresh time of b_1.png, so the two entries cannot be confused.
  const auto old = Files::Clock::now() - 31 * 24h;
  ASSERT_TRUE(Files::SetLastWriteTime(dir / "a_0.png", old));
  const auto files = Files::ListFiles(dir.path());
  ASSERT_EQ(files.size(), 2u);  // no folders, nothing below, no symlinks
  EXPECT_EQ(files[0].path.filename(), "a_0.png");
  EXPECT_EQ(files[1].path.filename(), "b_1.png");
  EXPECT_EQ(files[1].size, 2u);
  EXPECT_EQ(files[0].lastWrite, old);  // nanoseconds survive the round trip
  EXPECT_LT(Files::Clock::now() - files[1].lastWrite, 1h);
  EXPECT_EQ(Files::LastWriteTime(dir / "a_0.png"), old);

  std::string error;
  EXPECT_FALSE(Files::SetLastWriteTime(dir / "gone.png", old, &error));
  EXPECT_NE(error.find("gone.png"), std::string::npos) << error;
  EXPECT_TRUE(Files::ListFiles(dir / "nowhere", &error).empty());
  EXPECT_NE(error.find("nowhere"), std::string::npos) << error;
}
