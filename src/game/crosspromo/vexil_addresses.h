// Rules for the addresses a feed carries: what an image address may load, the
// cache file an image is kept in, and which banner links may be opened.
// A feed is outside input: nothing in it may reach a local file or a shell.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// An "imgurl" split at "?": the image's identity and its timestamp (0 when there is
// no "?" or the text after it is not a decimal 32-bit integer).
struct ImageAddress {
  std::string identity;
  int timestamp = 0;
};
ImageAddress SplitImageUrl(std::string_view imgurl);

// The cache file of an image: its last path segment's name, "_", a hash of the
// whole identity, "_", the timestamp, its extension ("http://h/a/banner7.png", 42 ->
// "banner7_<16 hex digits>_42.png"). The hash keeps images of the same name from
// different addresses apart. Reduced to one safe file name: letters, digits, "-",
// "_" and "." only, no leading dot, no separators, at most 120 characters.
struct CacheName {
  std::string stem;       // the image's own name, made safe
  std::string extension;  // with its dot; "" when there is none
  std::string file;       // the whole file name
};
CacheName CacheFileName(std::string_view identity, int timestamp);

// Where a banner image comes from. A feed from the network may only name http or
// https images; a feed read from a local file (the bundled one) may also name
// images inside its own folder, as "file://name.png" relative to that folder.
struct ImageSource {
  bool ok = false;
  bool local = false;   // a file inside the trusted folder
  std::string loadUrl;  // what to request
  std::string error;    // why it was refused
};
ImageSource ResolveImageSource(std::string_view imgurl, const std::filesystem::path& trustedFolder);

// True when a banner link may be opened: no control characters and a scheme of `schemes`.
bool LinkAllowed(std::string_view url, const std::vector<std::string>& schemes);

// Files of the cache folder unused for this long are deleted.
inline constexpr std::chrono::hours kCacheMaxAge{24 * 30};
// True when a file last written at `lastWrite` has expired by `now` (exactly 30 days counts).
bool CacheFileExpired(std::chrono::system_clock::time_point lastWrite,
                      std::chrono::system_clock::time_point now);

}  // namespace game
