/*
 * Turns the addresses in a feed into something that can be loaded, stored or opened, and refuses
 * the rest. SplitImageUrl yields the identity and timestamp that CacheFileName builds a file name
 * from, and ResolveImageSource uses the same split to drop the query from a local address. The
 * functions share no state, and a refusal comes back as an error text or as false.
 */
#include "game/crosspromo/vexil_addresses.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "engine/core/fnv1a.h"
#include "engine/host/url.h"

namespace game {

namespace {
// Longest file name: 64 + 1 + 16 + 1 + 11 for a signed timestamp + 16 = 109 characters, within the
// promised 120.
constexpr size_t kMaxStem = 64;
constexpr size_t kMaxExtension = 16;

std::string SafePart(std::string_view text, size_t maxLength) {
  std::string out;
  for (char c : text) {
    if (out.size() >= maxLength) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    // Works byte by byte, so a UTF-8 letter of two bytes becomes two underscores.
    out += plain ? c : '_';
  }
  return out;
}

}  // namespace

ImageAddress SplitImageUrl(std::string_view imgurl) {
  ImageAddress a;
  const size_t q = imgurl.find('?');
  a.identity = std::string(imgurl.substr(0, q));
  if (q == std::string_view::npos) return a;
  std::string_view rest = imgurl.substr(q + 1);
  // Text after a second "?" is ignored: "a.png?7?8" has timestamp 7.
  rest = rest.substr(0, rest.find('?'));
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // The whole text must be used up: "7a", or a number too large for int, leaves the timestamp at
  // 0.
  if (ec == std::errc() && end == rest.data() + rest.size() && !rest.empty()) a.timestamp = value;
  return a;
}

CacheName CacheFileName(std::string_view identity, int timestamp) {
  const size_t slash = identity.find_last_of("/\\");
  std::string_view segment = slash == std::string_view::npos ? identity : identity.substr(slash + 1);
  std::string_view stem = segment, extension;
  const size_t dot = segment.find_last_of('.');
  // A dot in front starts no extension: ".png" is all stem and ends up as "_png".
  if (dot != std::string_view::npos && dot > 0) {
    stem = segment.substr(0, dot);
    extension = segment.substr(dot);  // with its dot
  }
  CacheName n{SafePart(stem, kMaxStem), SafePart(extension, kMaxExtension), {}};
  // No hidden files, no "." or ".." (the "_" keeps the name from ever being one).
  for (char& c : n.stem) {
    if (c != '.') break;
    c = '_';
  }
  char hash[17];
  // Hashes the raw identity, so names made equal by the cutting and replacing above can still be
  // told apart.
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(engine::Fnv1a(identity)));
  n.file = n.stem + "_" + hash + "_" + std::to_string(timestamp) + n.extension;
  return n;
}

ImageSource ResolveImageSource(std::string_view imgurl, const std::filesystem::path& trustedFolder) {
  ImageSource s;
  if (engine::Url::HasControlCharacters(imgurl)) {
    s.error = "image address holds control characters";
    return s;
  }
  const std::string scheme = engine::Url::Scheme(imgurl);
  if (scheme == "http" || scheme == "https") {
    s.ok = true;
    s.loadUrl = std::string(imgurl);
    return s;
  }
  if (scheme != "file" || trustedFolder.empty()) {
    s.error = "image address must be http or https: " + std::string(imgurl.substr(0, 120));
    return s;
  }
  std::filesystem::path path;
  const std::string identity = SplitImageUrl(imgurl).identity;
  if (!engine::Url::ToPath(identity, path)) {
    s.error = "bad local image address";
    return s;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(trustedFolder, ec);
  const std::filesystem::path full =
      std::filesystem::weakly_canonical(path.is_absolute() ? path : folder / path, ec);
  // Inside the feed's own folder, after resolving "..", links and the like.
  const std::filesystem::path inside = full.lexically_relative(folder);
  // An empty result means no relative path exists, ".." a place above the folder, and "." the
  // folder itself.
  if (ec || !full.has_filename() || inside.empty() || *inside.begin() == ".." || inside == ".") {
    s.error = "local image outside the feed's folder: " + std::string(imgurl.substr(0, 120));
    return s;
  }
  s.ok = true;
  s.local = true;
  // Built from the resolved path, so what is requested is what was checked above.
  s.loadUrl = engine::Url::FromPath(full);
  return s;
}

bool LinkAllowed(std::string_view url, const std::vector<std::string>& schemes) {
  return !url.empty() && !engine::Url::HasControlCharacters(url) && engine::Url::SchemeAllowed(url, schemes);
}

bool CacheFileExpired(std::chrono::system_clock::time_point lastWrite,
                      std::chrono::system_clock::time_point now) {
  return lastWrite + kCacheMaxAge <= now;
}

}  // namespace game
