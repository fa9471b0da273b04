// Small URL helpers shared by the URL opener and the HTTP client. They only
// split and encode text; nothing here touches the network or the disk.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Url {

// Lower-cased scheme of `url` ("https" for "HTTPS://x"), or "" when the text does
// not start with a valid scheme (letter, then letters, digits, "+", "-", ".", then ":").
std::string Scheme(std::string_view url);

// True when Scheme(url) is one of `allowed` (compared case-insensitively).
bool SchemeAllowed(std::string_view url, const std::vector<std::string>& allowed);

// True when `url` holds an ASCII control character (newline, tab, NUL...).
bool HasControlCharacters(std::string_view url);

// "file://" URL for a local path, percent-encoding what a URL cannot carry.
// Absolute paths give "file:///abs/path"; relative ones "file://rel/path".
std::string FromPath(const std::filesystem::path& path);

// Local path named by a "file:" URL: the text after "file://" (an optional
// "localhost" host dropped), percent-decoded. Relative paths stay relative.
// Returns false when `url` is not a file URL or is empty after the prefix.
bool ToPath(std::string_view url, std::filesystem::path& out);

}  // namespace engine::Url
