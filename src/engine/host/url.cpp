/*
 * Works on URL text byte by byte, with Scheme as the shared first step: SchemeAllowed compares its
 * result, and ToPath uses it to turn away anything but file URLs. FromPath and ToPath are
 * counterparts, one percent-encoding a path and the other decoding it.
 */
#include "engine/host/url.h"

#include <cctype>

namespace engine::Url {
namespace {
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Scheme(std::string_view url) {
  // The cast matters: the ctype functions are undefined for negative values, which a plain char
  // can hold for non-ASCII bytes.
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return {};
  std::string scheme;
  for (char c : url) {
    if (c == ':') return scheme;
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    if (!ok) return {};
    scheme.push_back(Lower(c));
  }
  return {};  // no ':' at all
}

bool SchemeAllowed(std::string_view url, const std::vector<std::string>& allowed) {
  const std::string scheme = Scheme(url);
  if (scheme.empty()) return false;
  for (const auto& a : allowed) {
    if (a.size() != scheme.size()) continue;
    bool same = true;
    // Scheme has already lowered its result, so only the allowed entry needs lowering.
    for (size_t i = 0; i < a.size() && same; ++i) same = Lower(a[i]) == scheme[i];
    if (same) return true;
  }
  return false;
}

bool HasControlCharacters(std::string_view url) {
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return true;
  }
  return false;
}

std::string FromPath(const std::filesystem::path& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out = "file://";
  for (char c : path.string()) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      // High half first: a space, 0x20, becomes "%20". Non-ASCII characters are encoded one byte
      // at a time.
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

bool ToPath(std::string_view url, std::filesystem::path& out) {
  if (Scheme(url) != "file") return false;
  std::string_view rest = url.substr(5);  // after "file:"
  if (rest.substr(0, 2) == "//") rest.remove_prefix(2);
  // "localhost" is 9 characters, and the slash after it is kept as the start of the path:
  // "localhost/a" becomes "/a".
  if (rest.size() >= 10 && rest[9] == '/') {
    bool localhost = true;
    for (size_t i = 0; i < 9 && localhost; ++i) localhost = Lower(rest[i]) == "localhost"[i];
    if (localhost) rest.remove_prefix(9);
  }
  if (rest.empty()) return false;
  std::string decoded;
  decoded.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    // An incomplete or non-hex escape is copied literally. "%20" decodes as 2 * 16 + 0 = 32, a
    // space.
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
      i += 2;
    } else {
      decoded.push_back(rest[i]);
    }
  }
  if (decoded.find('\0') != std::string::npos) return false;  // "%00" would cut the path short
  // "file:///" + "/abs/path" (four slashes) still means /abs/path.
  while (decoded.size() > 1 && decoded[0] == '/' && decoded[1] == '/') decoded.erase(0, 1);
  out = decoded;
  return true;
}

}  // namespace engine::Url
