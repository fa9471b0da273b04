#include "game/desktop/ride_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/fnv1a.h"

namespace game::desktop {

using engine::InputFrame;

namespace {

constexpr char kMagic[] = "LSRIDE";
constexpr size_t kMagicBytes = sizeof kMagic - 1;
// 2: the outcome says whether a mission runs; 3: a checksum at the end, values range-checked;
// 4: frames carry outside events.
constexpr uint8_t kVersion = 4;
constexpr uintmax_t kMaxFileBytes = 64u << 20;  // more than the longest ride takes
constexpr size_t kChecksumBytes = sizeof(uint64_t);
// Bounds of what a ride's header holds: a few dozen stored entries and the clocks of a game
// that has run for at most a year.
constexpr uint64_t kMaxPrefs = 256;
constexpr double kMaxClockSeconds = 366.0 * 24 * 3600;
constexpr float kMaxTimeScale = 100;
constexpr float kMaxScreenPixels = 1 << 16;  // screen sizes become ints: a window's size at most

static_assert(std::endian::native == std::endian::little, "ride files are written little-endian");

void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
template <typename T>
void PutRaw(std::string& out, T v) {
  char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  out.append(b, sizeof(T));
}
void PutVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    PutU8(out, static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  PutU8(out, static_cast<uint8_t>(v));
}
void PutString(std::string& out, const std::string& s) {
  PutVarint(out, s.size());
  out += s;
}
void PutVec2(std::string& out, engine::Vec2 v) {
  PutRaw(out, v.x);
  PutRaw(out, v.y);
}

// Reads with bounds and range checks; the first failure sticks.
struct Reader {
  std::string_view s;
  size_t at = 0;
  bool ok = true;
  bool outOfRange = false;  // a value no recording holds, rather than the bytes running out
  bool Need(size_t n) {
    if (!ok || s.size() - at < n) ok = false;
    return ok;
  }
  void Refuse() {
    if (ok) outOfRange = true;
    ok = false;
  }
  uint8_t U8() { return Need(1) ? static_cast<uint8_t>(s[at++]) : 0; }
  template <typename T>
  T Raw() {
    T v{};
    if (!Need(sizeof(T))) return v;
    std::memcpy(&v, s.data() + at, sizeof(T));
    at += sizeof(T);
    return v;
  }
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = U8();
      v |= uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  std::string String() {
    uint64_t n = Varint();
    if (n > kMaxRideTextBytes) Refuse();
    if (!Need(n)) return {};
    std::string out(s.substr(at, n));
    at += n;
    return out;
  }
  // Every float of a frame or the outcome: a recording never holds NaN or infinity.
  float Float() {
    float v = Raw<float>();
    if (!std::isfinite(v)) Refuse();
    return ok ? v : 0.f;
  }
  double Clock() {
    double v = Raw<double>();
    if (!(v >= 0 && v <= kMaxClockSeconds)) Refuse();
    return ok ? v : 0.0;
  }
  engine::Vec2 Vec2() {
    float x = Float();
    return {x, Float()};
  }
  engine::Vec3 Vec3() {
    float x = Float(), y = Float();
    return {x, y, Float()};
  }
  // A screen size in pixels, which a replay turns into ints.
  engine::Vec2 Screen() {
    engine::Vec2 v = Vec2();
    if (v.x < 0 || v.y < 0 || v.x > kMaxScreenPixels || v.y > kMaxScreenPixels) Refuse();
    return ok ? v : engine::Vec2{0};
  }
};

}  // namespace

// FNV-1a: enough to tell a damaged file from a whole one.
uint64_t RideChecksum(std::string_view bytes) { return engine::Fnv1a(bytes); }

uint64_t FrameSeed(uint64_t seed, uint64_t index) {
  uint64_t z = seed + 0x9e3779b97f4a7c15ull * (index + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void RideEncoder::Begin(const RideFile& header) {
  head_.clear();
  body_.clear();
  head_.append(kMagic, kMagicBytes);
  PutU8(head_, kVersion);
  PutRaw(head_, header.seed);
  PutU8(head_, static_cast<uint8_t>(header.scene));
  PutRaw(head_, header.clock.time);
  PutRaw(head_, header.clock.fixedTime);
  PutRaw(head_, header.clock.unscaledTime);
  PutRaw(head_, header.clock.realtime);
  PutRaw(head_, header.clock.frameCount);
  PutRaw(head_, header.clock.timeScale);
  PutVarint(head_, header.prefs.size());
  for (const auto& [key, value] : header.prefs) {
    PutString(head_, key);
    PutU8(head_, static_cast<uint8_t>(value.index()));
    if (auto* i = std::get_if<int>(&value))
      PutRaw(head_, *i);
    else if (auto* f = std::get_if<float>(&value))
      PutRaw(head_, *f);
    else
      PutString(head_, std::get<std::string>(value));
  }
  dt_ = -1;
  last_ = InputFrame{};
  uiScreen_ = {1280, 720};
  frames_ = 0;
  seconds_ = 0;
}

namespace {

void ReadHeader(Reader& r, RideFile& f) {
  f.seed = r.Raw<uint64_t>();
  f.scene = r.U8();
  f.clock.time = r.Clock();
  f.clock.fixedTime = r.Clock();
  f.clock.unscaledTime = r.Clock();
  f.clock.realtime = r.Clock();
  f.clock.frameCount = r.Raw<long long>();
  f.clock.timeScale = r.Float();
  if (f.clock.frameCount < 0 || f.clock.timeScale < 0 || f.clock.timeScale > kMaxTimeScale) r.Refuse();
  const uint64_t prefs = r.Varint();
  if (prefs > kMaxPrefs) r.Refuse();
  for (uint64_t i = 0; r.ok && i < prefs; ++i) {
    std::string key = r.String();
    uint8_t type = r.U8();
    if (type == 0)
      f.prefs.emplace_back(key, r.Raw<int>());
    else if (type == 1)
      f.prefs.emplace_back(key, r.Raw<float>());  // the store keeps NaN too
    else if (type == 2)
      f.prefs.emplace_back(key, r.String());
    else
      r.Refuse();
  }
}

}  // namespace

// --- the frame encoding ------------------------------------------------------------------------
// Add writes a frame as its changes from the frame before, ReadFrame reads it back: a field added
// to frames goes into both, in the same place.

namespace {
// A frame starts with a byte of these: which fields changed (kMore: a second byte follows).
enum : uint8_t {
  kDt = 1,
  kKeys = 2,
  kButtons = 4,
  kAxes = 8,
  kMouse = 16,
  kPointers = 32,
  kFocusLost = 64,
  kMore = 128,
};
enum : uint8_t {
  kTouches = 1,
  kPadConnected = 2,
  kPadConnectedValue = 4,
  kTilt = 8,
  kAccel = 16,
  kScreen = 32,
  kUiScreen = 64,
  kEvents = 128,
};
}  // namespace

bool RideEncoder::Fits(float dt) const {
  return frames_ < kMaxRideFrames && seconds_ + dt <= kMaxRideSeconds;
}

void RideEncoder::Add(float dt, const InputFrame& in, engine::Vec2 uiScreen,
                      const std::vector<std::string>& events) {
  std::string& out = body_;
  const size_t flagsAt = out.size();
  PutU8(out, 0);
  uint8_t flags = 0, more = 0;
  if (dt != dt_) {
    flags |= kDt;
    PutRaw(out, dt);
    dt_ = dt;
  }
  if (in.keys != last_.keys) {
    flags |= kKeys;
    const size_t countAt = out.size();
    PutU8(out, 0);
    uint8_t n = 0;
    for (int w = 0; w < 2; ++w)
      for (uint64_t diff = in.keys[w] ^ last_.keys[w]; diff; diff &= diff - 1, ++n)
        PutU8(out, static_cast<uint8_t>(w * 64 + std::countr_zero(diff)));
    out[countAt] = static_cast<char>(n);
  }
  if (in.mouse != last_.mouse || in.pad != last_.pad) {
    flags |= kButtons;
    PutU8(out, static_cast<uint8_t>(in.mouse));
    PutRaw(out, static_cast<uint16_t>(in.pad));
  }
  if (in.axes != last_.axes) {
    flags |= kAxes;
    uint8_t mask = 0;
    for (size_t i = 0; i < in.axes.size(); ++i)
      if (in.axes[i] != last_.axes[i]) mask |= uint8_t(1u << i);
    PutU8(out, mask);
    for (size_t i = 0; i < in.axes.size(); ++i)
      if (mask & (1u << i)) PutRaw(out, in.axes[i]);
  }
  if (in.mousePosition != last_.mousePosition) {
    flags |= kMouse;
    PutVec2(out, in.mousePosition);
  }
  if (!in.pointerEvents.empty()) {
    flags |= kPointers;
    PutU8(out, static_cast<uint8_t>(std::min<size_t>(in.pointerEvents.size(), 255)));
    for (size_t i = 0; i < in.pointerEvents.size() && i < 255; ++i) {
      PutU8(out, static_cast<uint8_t>(in.pointerEvents[i].id));
      PutU8(out, in.pointerEvents[i].down ? 1 : 0);
      PutVec2(out, in.pointerEvents[i].position);
    }
  }
  if (in.focusLost) flags |= kFocusLost;
  std::string extra;
  if (in.touches != last_.touches) {
    more |= kTouches;
    PutU8(extra, static_cast<uint8_t>(std::min<size_t>(in.touches.size(), 255)));
    for (size_t i = 0; i < in.touches.size() && i < 255; ++i) {
      PutU8(extra, static_cast<uint8_t>(in.touches[i].id));
      PutVec2(extra, in.touches[i].position);
    }
  }
  if (in.padConnected != last_.padConnected)
    more |= kPadConnected | (in.padConnected ? kPadConnectedValue : 0);
  if (in.tiltOverride != last_.tiltOverride) {
    more |= kTilt;
    PutU8(extra, in.tiltOverride ? 1 : 0);
    PutRaw(extra, in.tiltOverride.value_or(0.f));
  }
  if (in.accelerometer != last_.accelerometer) {
    more |= kAccel;
    PutU8(extra, in.accelerometer ? 1 : 0);
    engine::Vec3 a = in.accelerometer.value_or(engine::Vec3{0});
    PutRaw(extra, a.x);
    PutRaw(extra, a.y);
    PutRaw(extra, a.z);
  }
  if (in.screen != last_.screen) {
    more |= kScreen;
    PutVec2(extra, in.screen);
  }
  if (uiScreen != uiScreen_) {
    more |= kUiScreen;
    PutVec2(extra, uiScreen);
    uiScreen_ = uiScreen;
  }
  if (!events.empty()) {
    more |= kEvents;
    const size_t countAt = extra.size();
    PutU8(extra, 0);
    uint8_t n = 0;
    for (size_t i = 0; i < events.size() && n < kMaxFrameEvents; ++i)
      if (events[i].size() <= kMaxRideTextBytes) {
        PutString(extra, events[i]);
        ++n;
      }
    extra[countAt] = static_cast<char>(n);
  }
  if (more) {
    flags |= kMore;
    PutU8(out, more);
    out += extra;
  }
  out[flagsAt] = static_cast<char>(flags);
  // Pointer presses and focus belong to their frame only; everything else is state.
  last_ = in;
  last_.pointerEvents.clear();
  last_.focusLost = false;
  ++frames_;
  seconds_ += dt;
}

namespace {

// Reads one frame into `cur`, which holds the frame before it.
// A list written as a one-byte count and its items; stops at the first bad item.
template <typename T, typename ReadOne>
void ReadList(Reader& r, std::vector<T>& out, ReadOne readOne) {
  for (uint8_t n = r.U8(); r.ok && n > 0; --n) out.push_back(readOne());
}

void ReadFrame(Reader& r, RideFile::Frame& cur) {
  InputFrame& in = cur.input;
  in.pointerEvents.clear();
  cur.events.clear();
  const uint8_t flags = r.U8();
  if (flags & kDt) {
    cur.dt = r.Float();
    if (cur.dt < 0) r.Refuse();
  }
  if (flags & kKeys) {
    for (uint8_t n = r.U8(); r.ok && n > 0; --n) {
      uint8_t k = r.U8();
      if (k >= int(engine::Key::Count))
        r.Refuse();
      else
        in.SetKey(engine::Key(k), !in.KeyHeld(engine::Key(k)));
    }
  }
  if (flags & kButtons) {
    in.mouse = r.U8();
    in.pad = r.Raw<uint16_t>();
  }
  if (flags & kAxes) {
    const uint8_t mask = r.U8();
    if (mask >> in.axes.size()) r.Refuse();
    for (size_t a = 0; a < in.axes.size(); ++a)
      if (mask & (1u << a)) in.axes[a] = r.Float();
  }
  if (flags & kMouse) in.mousePosition = r.Vec2();
  if (flags & kPointers) {
    ReadList(r, in.pointerEvents, [&] {
      InputFrame::Pointer p;
      p.id = r.U8();
      p.down = r.U8() != 0;
      p.position = r.Vec2();
      return p;
    });
  }
  in.focusLost = (flags & kFocusLost) != 0;
  if (flags & kMore) {
    const uint8_t more = r.U8();
    if (more & kTouches) {
      in.touches.clear();
      ReadList(r, in.touches, [&] {
        InputFrame::Finger t;
        t.id = r.U8();
        t.position = r.Vec2();
        return t;
      });
    }
    if (more & kPadConnected) in.padConnected = (more & kPadConnectedValue) != 0;
    if (more & kTilt) {
      bool has = r.U8() != 0;
      float v = r.Float();
      in.tiltOverride = has ? std::optional<float>(v) : std::nullopt;
    }
    if (more & kAccel) {
      bool has = r.U8() != 0;
      engine::Vec3 a = r.Vec3();
      in.accelerometer = has ? std::optional<engine::Vec3>(a) : std::nullopt;
    }
    if (more & kScreen) in.screen = r.Screen();
    if (more & kUiScreen) cur.uiScreen = r.Screen();
    if (more & kEvents) {
      ReadList(r, cur.events, [&] { return r.String(); });
    }
  }
}

void ReadOutcome(Reader& r, RideOutcome& o) {
  o.hasBike = r.U8() != 0;
  o.bikePosition = r.Vec3();
  o.coins = r.Raw<int>();
  o.fuel = r.Raw<int>();
  o.mission = r.Raw<int>();
  o.city = r.Raw<int>();
  o.missionRunning = r.U8() != 0;
}

}  // namespace

std::string RideEncoder::Finish(const RideOutcome& o) const {
  std::string out = head_;
  PutVarint(out, frames_);
  out += body_;
  PutU8(out, o.hasBike ? 1 : 0);
  PutRaw(out, o.bikePosition.x);
  PutRaw(out, o.bikePosition.y);
  PutRaw(out, o.bikePosition.z);
  PutRaw(out, o.coins);
  PutRaw(out, o.fuel);
  PutRaw(out, o.mission);
  PutRaw(out, o.city);
  PutU8(out, o.missionRunning ? 1 : 0);
  PutRaw(out, RideChecksum(out));
  return out;
}

std::optional<RideFile> DecodeRide(std::string bytes, std::string& error) {
  auto fail = [&error](std::string why) {
    error = std::move(why);
    return std::nullopt;
  };
  if (bytes.compare(0, kMagicBytes, kMagic) != 0) return fail("not a recorded ride");
  if (bytes.size() > kMagicBytes && uint8_t(bytes[kMagicBytes]) != kVersion)
    return fail("recorded ride of version " + std::to_string(uint8_t(bytes[kMagicBytes])) +
                " (this game reads " + std::to_string(kVersion) + ")");
  if (bytes.size() < kMagicBytes + 1 + kChecksumBytes) return fail("recorded ride is cut short");
  const size_t end = bytes.size() - kChecksumBytes;
  uint64_t sum;
  std::memcpy(&sum, bytes.data() + end, sizeof sum);
  if (RideChecksum(std::string_view(bytes).substr(0, end)) != sum)
    return fail("recorded ride is damaged or cut short (its checksum does not match)");

  Reader r{std::string_view(bytes).substr(0, end), kMagicBytes + 1};
  RideFile f;
  ReadHeader(r, f);
  f.frameCount = r.Varint();
  if (r.ok && f.frameCount > kMaxRideFrames)
    return fail("recorded ride of " + std::to_string(f.frameCount) +
                " frames is longer than a recording may be (" + std::to_string(kMaxRideFrames) + " frames)");
  const size_t framesAt = r.at;
  RideFile::Frame frame;
  double seconds = 0;
  for (uint64_t i = 0; r.ok && i < f.frameCount; ++i) {
    ReadFrame(r, frame);
    seconds += frame.dt;
  }
  if (r.ok && seconds > kMaxRideSeconds)
    return fail("recorded ride of " + std::to_string(std::lround(seconds)) +
                " s is longer than a recording may be (" + std::to_string(std::lround(kMaxRideSeconds)) +
                " s)");
  const size_t framesEnd = r.at;
  ReadOutcome(r, f.outcome);
  if (!r.ok)
    return fail((r.outOfRange ? "recorded ride holds a value no ride has (at byte "
                              : "recorded ride is cut short or damaged (at byte ") +
                std::to_string(r.at) + ")");
  if (r.at != end) return fail("recorded ride has " + std::to_string(end - r.at) + " bytes after its end");
  // The frames stay encoded: the file's own bytes, cut to them in place.
  bytes.resize(framesEnd);
  bytes.erase(0, framesAt);
  f.frames = std::move(bytes);
  return f;
}

RideFrames::RideFrames(const RideFile& ride) : bytes_(ride.frames), count_(ride.frameCount) {}

const RideFile::Frame* RideFrames::Next() {
  if (done_ >= count_) return nullptr;
  Reader r{bytes_, at_};
  ReadFrame(r, frame_);
  if (!r.ok) {  // only a ride DecodeRide did not check
    count_ = done_;
    return nullptr;
  }
  at_ = r.at;
  ++done_;
  return &frame_;
}

std::optional<RideFile> ReadRide(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no recorded ride at " + file.string();
    return std::nullopt;
  }
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxFileBytes) {
    error = file.string() + (ec ? ": " + ec.message() : std::string(" is too large for a recorded ride"));
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  std::ifstream in(file, std::ios::binary);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  auto ride = DecodeRide(std::move(bytes), error);
  if (!ride) error = file.string() + ": " + error;
  return ride;
}

}  // namespace game::desktop
