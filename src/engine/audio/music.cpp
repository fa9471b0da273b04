/*
 * Brings the mixer's song into line with the last request. Play records the request and calls
 * Update, which collects a finished decode, then sends the song if it is decoded or starts loading
 * it. While requested and sent differ, each Update tries again, so a request changed during a
 * decode is picked up afterwards. One decode runs at a time, and its worker hands back its result
 * through the future without touching State.
 */
#include "engine/audio/music.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <future>
#include <map>
#include <set>

#include "engine/audio/audio_mixer.h"
#include "engine/core/content_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine::Music {
namespace {

struct Loaded {
  std::string path;
  MusicRef track;
  std::string error;
};

struct State {
  std::string requested;  // what the game asked for last
  std::string sent;       // what the mixer was told last
  float fade = 0;
  float level = 1;
  float duck = 1;
  std::future<Loaded> pending;
  std::map<std::string, MusicRef> kept;  // decoded songs: the current one and the one before
  std::string previous;
  std::set<std::string> failed;  // logged once, not tried again
};

State& S() {
  static State s;
  return s;
}

std::future<Loaded> StartLoad(const std::string& path) {
  std::filesystem::path root = Engine::HasCurrent() ? Engine::Current().contentRoot() : "content";
  std::filesystem::path file;
  std::string error;
  if (!ContentPath(root, path, file, error)) {
    // A refused path comes back as a future that is already ready, so Take handles it like a
    // failed decode.
    std::promise<Loaded> done;
    done.set_value({path, nullptr, error});
    return done.get_future();
  }
  return std::async(std::launch::async, [path, file] {
    Loaded out{path, nullptr, {}};
    try {
      out.track = MusicTrack::Load(file, path, out.error);
    } catch (const std::exception& e) {  // out of memory: no music, and the game goes on
      out.error = e.what();
    }
    return out;
  });
}

void Take(State& s) {
  Loaded done = s.pending.get();
  if (done.track) {
    // Filed under its own path, which may no longer be the one requested.
    s.kept[done.path] = std::move(done.track);
  } else if (s.failed.insert(done.path).second) {
    Log::Error("Music: cannot play " + done.path + ": " + done.error);
  }
}

void Send(State& s, const MusicRef& track) {
  // track may refer to an entry in kept, so it is handed over before the trimming below.
  AudioMixer::Global().PlayMusic(track, s.fade);
  // Going from A to B to C leaves B and C decoded and drops A. Silence in between does not replace
  // previous.
  if (!s.sent.empty() && s.sent != s.requested) s.previous = s.sent;
  s.sent = s.requested;
  std::erase_if(s.kept, [&](const auto& kv) { return kv.first != s.sent && kv.first != s.previous; });
}

}  // namespace

void Play(const std::string& path, float fadeSeconds) {
  State& s = S();
  if (path == s.requested) return;
  s.requested = path;
  // Kept in the state because the fade may start only frames later, when the decode is done.
  s.fade = std::isfinite(fadeSeconds) ? std::max(0.f, fadeSeconds) : 0.f;
  Update();
}

void SetLevel(float level) {
  S().level = std::isfinite(level) ? std::clamp(level, 0.f, 1.f) : 0.f;
  AudioMixer::Global().SetMusicLevel(S().level);
}

void Duck(float level, float seconds) {
  State& s = S();
  level = std::isfinite(level) ? std::clamp(level, 0.f, 1.f) : 1.f;
  if (level == s.duck) return;
  s.duck = level;
  AudioMixer::Global().DuckMusic(level, seconds);
}

const std::string& requested() { return S().requested; }
float level() { return S().level; }
float duckLevel() { return S().duck; }

bool loading() {
  const State& s = S();
  return s.pending.valid() && s.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void Update() {
  State& s = S();
  // Collected first, so a song that has just become ready can be sent in this same call.
  if (s.pending.valid() && s.pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) Take(s);
  if (s.requested == s.sent) return;
  if (s.requested.empty()) return Send(s, nullptr);
  // sent stays as it was, so the request is still open once the mixer becomes active.
  if (!AudioMixer::Global().active()) return;  // nothing to hear: nothing to decode
  if (auto it = s.kept.find(s.requested); it != s.kept.end()) return Send(s, it->second);
  // A failed song never becomes sent, so every Update gets this far; the failed set stops it from
  // loading again.
  if (!s.pending.valid() && !s.failed.count(s.requested)) s.pending = StartLoad(s.requested);
}

void WaitForLoad() {
  if (S().pending.valid()) S().pending.wait();
  Update();
}

void Reset() {
  State& s = S();
  if (s.pending.valid()) s.pending.wait();
  s = State{};
  // These go straight to the mixer: the fresh state already holds the defaults, so Play and Duck
  // would see no change and send nothing.
  AudioMixer::Global().PlayMusic(nullptr, 0);
  AudioMixer::Global().SetMusicLevel(1);
  AudioMixer::Global().DuckMusic(1, 0);
}

}  // namespace engine::Music
