#include "game/desktop/ride_file.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace game::desktop {

using engine::InputFrame;

namespace {

constexpr char kMagic[] = "LSRIDE";
constexpr uint8_t kVersion = 3;                 // 3: frames carry outside events
constexpr uintmax_t kMaxFileBytes = 64u << 20;  // hours of riding; anything bigger is not ours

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

// Reads with bounds checks; the first failure sticks.
struct Reader {
  const std::string& s;
  size_t at = 0;
  bool ok = true;
  bool Need(size_t n) {
    if (!ok || s.size() - at < n) ok = false;
    return ok;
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
    if (!Need(n)) return {};
    std::string out = s.substr(at, n);
    at += n;
    return out;
  }
  engine::Vec2 Vec2() {
    float x = Raw<float>();
    return {x, Raw<float>()};
  }
};

}  // namespace

uint64_t FrameSeed(uint64_t seed, uint64_t index) {
  uint64_t z = seed + 0x9e3779b97f4a7c15ull * (index + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void RideEncoder::Begin(const RideFile& header) {
  head_.clear();
  body_.clear();
  head_.append(kMagic, sizeof kMagic - 1);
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
    PutVarint(extra, events.size());
    for (const std::string& e : events) PutString(extra, e);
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
}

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
  return out;
}

std::optional<RideFile> DecodeRide(const std::string& bytes, std::string& error) {
  Reader r{bytes};
  if (bytes.compare(0, sizeof kMagic - 1, kMagic) != 0) {
    error = "not a recorded ride";
    return std::nullopt;
  }
  r.at = sizeof kMagic - 1;
  // Version 2 is version 3 without events.
  if (uint8_t v = r.U8(); v != kVersion && v != 2) {
    error = "recorded ride of version " + std::to_string(v) + " (this game reads " +
            std::to_string(kVersion) + ")";
    return std::nullopt;
  }
  RideFile f;
  f.seed = r.Raw<uint64_t>();
  f.scene = r.U8();
  f.clock.time = r.Raw<double>();
  f.clock.fixedTime = r.Raw<double>();
  f.clock.unscaledTime = r.Raw<double>();
  f.clock.realtime = r.Raw<double>();
  f.clock.frameCount = r.Raw<long long>();
  f.clock.timeScale = r.Raw<float>();
  uint64_t prefs = r.Varint();
  for (uint64_t i = 0; r.ok && i < prefs; ++i) {
    std::string key = r.String();
    uint8_t type = r.U8();
    if (type == 0)
      f.prefs.emplace_back(key, r.Raw<int>());
    else if (type == 1)
      f.prefs.emplace_back(key, r.Raw<float>());
    else if (type == 2)
      f.prefs.emplace_back(key, r.String());
    else
      r.ok = false;
  }
  uint64_t frames = r.Varint();
  if (r.ok && frames > bytes.size()) r.ok = false;  // every frame takes at least a byte
  RideFile::Frame cur;
  for (uint64_t i = 0; r.ok && i < frames; ++i) {
    InputFrame& in = cur.input;
    cur.events.clear();
    in.pointerEvents.clear();
    in.focusLost = false;
    uint8_t flags = r.U8();
    if (flags & kDt) cur.dt = r.Raw<float>();
    if (flags & kKeys) {
      for (uint8_t n = r.U8(); r.ok && n > 0; --n) {
        uint8_t k = r.U8();
        if (k >= int(engine::Key::Count))
          r.ok = false;
        else
          in.SetKey(engine::Key(k), !in.KeyHeld(engine::Key(k)));
      }
    }
    if (flags & kButtons) {
      in.mouse = r.U8();
      in.pad = r.Raw<uint16_t>();
    }
    if (flags & kAxes) {
      uint8_t mask = r.U8();
      for (size_t a = 0; a < in.axes.size(); ++a)
        if (mask & (1u << a)) in.axes[a] = r.Raw<float>();
    }
    if (flags & kMouse) in.mousePosition = r.Vec2();
    if (flags & kPointers) {
      for (uint8_t n = r.U8(); r.ok && n > 0; --n) {
        InputFrame::Pointer p;
        p.id = r.U8();
        p.down = r.U8() != 0;
        p.position = r.Vec2();
        in.pointerEvents.push_back(p);
      }
    }
    in.focusLost = (flags & kFocusLost) != 0;
    if (flags & kMore) {
      uint8_t more = r.U8();
      if (more & kTouches) {
        in.touches.clear();
        for (uint8_t n = r.U8(); r.ok && n > 0; --n) {
          InputFrame::Finger t;
          t.id = r.U8();
          t.position = r.Vec2();
          in.touches.push_back(t);
        }
      }
      if (more & kPadConnected) in.padConnected = (more & kPadConnectedValue) != 0;
      if (more & kTilt) {
        bool has = r.U8() != 0;
        float v = r.Raw<float>();
        in.tiltOverride = has ? std::optional<float>(v) : std::nullopt;
      }
      if (more & kAccel) {
        bool has = r.U8() != 0;
        engine::Vec3 a;
        a.x = r.Raw<float>();
        a.y = r.Raw<float>();
        a.z = r.Raw<float>();
        in.accelerometer = has ? std::optional<engine::Vec3>(a) : std::nullopt;
      }
      if (more & kScreen) in.screen = r.Vec2();
      if (more & kUiScreen) cur.uiScreen = r.Vec2();
      if (more & kEvents) {
        const uint64_t n = r.Varint();
        if (n > bytes.size()) r.ok = false;  // every event takes at least a byte
        for (uint64_t e = 0; r.ok && e < n; ++e) cur.events.push_back(r.String());
      }
    }
    f.frames.push_back(cur);
  }
  f.outcome.hasBike = r.U8() != 0;
  f.outcome.bikePosition.x = r.Raw<float>();
  f.outcome.bikePosition.y = r.Raw<float>();
  f.outcome.bikePosition.z = r.Raw<float>();
  f.outcome.coins = r.Raw<int>();
  f.outcome.fuel = r.Raw<int>();
  f.outcome.mission = r.Raw<int>();
  f.outcome.city = r.Raw<int>();
  f.outcome.missionRunning = r.U8() != 0;
  if (!r.ok) {
    error = "recorded ride is cut short or damaged (at byte " + std::to_string(r.at) + ")";
    return std::nullopt;
  }
  return f;
}

std::optional<RideFile> ReadRide(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no recorded ride at " + file.string();
    return std::nullopt;
  }
  if (std::filesystem::file_size(file, ec) > kMaxFileBytes) {
    error = file.string() + " is too large for a recorded ride";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  auto ride = DecodeRide(bytes.str(), error);
  if (!ride) error = file.string() + ": " + error;
  return ride;
}

}  // namespace game::desktop
