/*
 * Turns a ghost path into bytes and back, and finds the point on it for a given time. EncodeGhost
 * and DecodeGhost share one fixed layout, so a field moved in one must move in the other, with a
 * new kGhostVersion. Only the decoder checks values: an empty path can be encoded, but its file is
 * refused on reading.
 */
#include "game/records/ghost_path.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/fnv1a.h"

namespace game::records {

using namespace engine;

// The last 8 bytes are the checksum: two samples take 20 + 2 * 16 + 8 = 60 bytes.
size_t GhostFileBytes(size_t samples) { return kGhostHeader + samples * kGhostSampleBytes + 8; }

namespace {

constexpr char kMagic[8] = {'L', 'S', 'G', 'H', 'O', 'S', 'T', 0};
constexpr float kMinInterval = 0.02f, kMaxInterval = 10;

static_assert(std::endian::native == std::endian::little, "ghost files are written little-endian");

template <typename T>
void Put(std::string& out, T v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  out.append(b, sizeof(T));
}

template <typename T>
T Get(std::string_view bytes, size_t at) {
  // Copying avoids a misaligned read, as `at` can be any offset. The caller must already know that
  // the bytes reach that far.
  T v;
  std::memcpy(&v, bytes.data() + at, sizeof(T));
  return v;
}

bool InBounds(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

}  // namespace

GhostSample GhostPath::At(float seconds) const {
  if (samples.empty()) return {};
  // The negated test also sends a NaN time to the first sample, and the interval test keeps the
  // division below away from zero.
  if (!(seconds > 0) || interval <= 0) return samples.front();
  // At an interval of 0.2, 0.5 seconds gives slot 2.5: i is 2, t is 0.5, and the result lies
  // halfway between samples 2 and 3.
  const float slot = seconds / interval;
  const size_t i = static_cast<size_t>(slot);
  if (i + 1 >= samples.size()) return samples.back();
  const float t = slot - static_cast<float>(i);
  const GhostSample& a = samples[i];
  const GhostSample& b = samples[i + 1];
  return {a.position + (b.position - a.position) * t, Mathf::LerpAngle(a.heading, b.heading, t)};
}

// Counts the gaps, not the samples: 6 samples at 0.2 last 1 second.
float GhostPath::duration() const {
  return samples.size() < 2 ? 0 : interval * static_cast<float>(samples.size() - 1);
}

std::string EncodeGhost(const GhostPath& path) {
  std::string out(kMagic, sizeof kMagic);
  Put<uint32_t>(out, kGhostVersion);
  Put<uint32_t>(out, static_cast<uint32_t>(path.samples.size()));
  Put<float>(out, path.interval);
  for (const GhostSample& s : path.samples) {
    Put<float>(out, s.position.x);
    Put<float>(out, s.position.y);
    Put<float>(out, s.position.z);
    Put<float>(out, s.heading);
  }
  // The checksum is computed before Put appends it, so it covers everything but itself.
  Put<uint64_t>(out, engine::Fnv1a(out));
  return out;
}

bool DecodeGhost(std::string_view bytes, GhostPath& out, std::string& error) {
  auto fail = [&error](std::string why) {
    error = std::move(why);
    return false;
  };
  // The size test comes first so that the magic and the fixed header fields can be read without
  // passing the end.
  if (bytes.size() < kGhostHeader + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a ghost file");
  if (uint32_t v = Get<uint32_t>(bytes, 8); v != kGhostVersion)
    return fail("ghost file version " + std::to_string(v) + ", this game reads " +
                std::to_string(kGhostVersion));
  const uint32_t count = Get<uint32_t>(bytes, 12);
  if (count < 1 || count > kMaxGhostSamples)
    return fail("ghost file with " + std::to_string(count) + " samples");
  // An exact match here is what keeps each sample read in the loop inside the bytes.
  if (bytes.size() != GhostFileBytes(count)) return fail("ghost file cut or too long");
  const size_t body = bytes.size() - 8;
  if (Get<uint64_t>(bytes, body) != engine::Fnv1a(bytes.substr(0, body)))
    return fail("ghost file checksum is wrong");
  GhostPath path;
  path.interval = Get<float>(bytes, 16);
  // Written as a negated range so that a NaN interval is refused too.
  if (!(path.interval >= kMinInterval && path.interval <= kMaxInterval))
    return fail("ghost sample interval out of range");
  path.samples.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = kGhostHeader + size_t(i) * kGhostSampleBytes;
    GhostSample& s = path.samples[i];
    s.position = {Get<float>(bytes, at), Get<float>(bytes, at + 4), Get<float>(bytes, at + 8)};
    s.heading = Get<float>(bytes, at + 12);
    if (!InBounds(s.position.x, kMaxGhostCoordinate) || !InBounds(s.position.y, kMaxGhostCoordinate) ||
        !InBounds(s.position.z, kMaxGhostCoordinate) || !InBounds(s.heading, 360))
      return fail("ghost sample " + std::to_string(i) + " out of bounds");
  }
  out = std::move(path);
  return true;
}

}  // namespace game::records
