// 64-bit FNV-1a: a stable hash for file checksums and cache names, the same on every run and build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr uint64_t kFnv1aOffset = 0xcbf29ce484222325ull;

// Goes on from `h`, so several pieces can be hashed in a row.
inline uint64_t Fnv1a(const void* data, size_t n, uint64_t h = kFnv1aOffset) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

inline uint64_t Fnv1a(std::string_view bytes, uint64_t h = kFnv1aOffset) {
  return Fnv1a(bytes.data(), bytes.size(), h);
}

}  // namespace engine
