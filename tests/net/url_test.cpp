/*
 * Pins down how the Url helpers read schemes and convert between file URLs and paths, including
 * the inputs they must refuse.
 */
#include "engine/host/url.h"

#include <gtest/gtest.h>

namespace Url = engine::Url;

TEST(Url, SchemeParsing) {
  EXPECT_EQ(Url::Scheme("HTTPS://x.org/a"), "https");
  EXPECT_EQ(Url::Scheme("market://details?id=a.b"), "market");
  EXPECT_EQ(Url::Scheme("javascript:alert(1)"), "javascript");
  EXPECT_EQ(Url::Scheme(" http://x"), "");  // leading blank: no scheme at all
  // A scheme has to start with a letter, so the colon alone is not enough.
  EXPECT_EQ(Url::Scheme("-x:y"), "");
  EXPECT_EQ(Url::Scheme("no-colon"), "");
  EXPECT_TRUE(Url::SchemeAllowed("Http://a", {"http"}));
  EXPECT_FALSE(Url::SchemeAllowed("file:///etc/passwd", {"http", "https"}));
}

TEST(Url, FilePathsRoundTrip) {
  const std::filesystem::path p = "/tmp/a dir/b%c#?.png";
  const std::string url = Url::FromPath(p);
  // rfind with position 0 can match only at the start, which makes this a prefix check.
  EXPECT_EQ(url.rfind("file:///tmp/a%20dir/", 0), 0u) << url;
  std::filesystem::path back;
  ASSERT_TRUE(Url::ToPath(url, back));
  EXPECT_EQ(back, p);

  ASSERT_TRUE(Url::ToPath("file://localhost/etc/x", back));
  EXPECT_EQ(back, "/etc/x");
  ASSERT_TRUE(Url::ToPath("file://crosspromo/feed.json", back));
  // A host other than localhost becomes the first part of a relative path.
  EXPECT_EQ(back, "crosspromo/feed.json");
  // The cache's "file:///" + absolute path form keeps working.
  ASSERT_TRUE(Url::ToPath("file:////home/u/x.png", back));
  EXPECT_EQ(back, "/home/u/x.png");
  EXPECT_FALSE(Url::ToPath("file://", back));
  // An encoded zero byte is refused, since it would cut the path short in C string calls.
  EXPECT_FALSE(Url::ToPath("file:///a%00b", back));
  EXPECT_FALSE(Url::ToPath("http://x/y", back));
}
