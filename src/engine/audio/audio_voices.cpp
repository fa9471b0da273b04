/*
 * Keeps a list of playing sounds beside the mixer's own, with ids shared by both. Start, Stop,
 * StopOwner and Update change this list and send the mixer the matching command. Nothing is read
 * back: a sound's position and end are worked out from the clock. gVoices has no lock, so these
 * calls belong on one thread.
 */
#include "engine/audio/audio_voices.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine::AudioVoices {
namespace {

struct Voice {
  std::uint32_t id;
  Handle owner;
  ClipRef clip;
  double basePosition;  // seconds into the clip at baseTime
  double baseTime;      // frame clock
  float pitch;
  bool loop;

  // From 1 s at time 10 with pitch 2, the position at time 10.5 is 2 s. For a looped voice it
  // keeps growing past the clip's length, and callers wrap it.
  double PositionAt(double now) const { return basePosition + std::max(0.0, now - baseTime) * pitch; }
  bool Finished(double now) const { return !loop && PositionAt(now) >= double(clip->length()); }
};

std::vector<Voice> gVoices;
std::uint32_t gNextId = 1;
bool gWarnedFull = false;

double Now() { return Time::unscaledTime(); }

Voice* Find(std::uint32_t id) {
  for (Voice& v : gVoices)
    if (v.id == id) return &v;
  return nullptr;
}

// The list and the mixer both get this clamped pitch, so their positions advance at the same
// speed.
float SafePitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.f, 8.f) : 1.f; }
float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace

std::uint32_t Start(Handle owner, ClipRef clip, float volume, float pitch, bool loop) {
  if (!clip) return 0;
  // Pruning first keeps finished sounds from counting towards the limit.
  if (Prune() >= AudioMixer::kMaxVoices) {
    if (!gWarnedFull) Log::Warning("Audio: more than 64 sounds at once; dropping " + clip->name());
    gWarnedFull = true;
    return 0;
  }
  const std::uint32_t id = gNextId++;
  // 0 means no voice, so the counter skips it when it wraps round.
  if (gNextId == 0) gNextId = 1;
  gVoices.push_back({id, owner, clip, 0.0, Now(), SafePitch(pitch), loop});
  AudioMixer::Global().Play(id, std::move(clip), SafeVolume(volume), SafePitch(pitch), loop);
  return id;
}

void Stop(std::uint32_t voice) {
  auto it = std::find_if(gVoices.begin(), gVoices.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == gVoices.end()) return;
  gVoices.erase(it);
  AudioMixer::Global().Stop(voice);
}

void StopOwner(Handle owner) {
  for (auto it = gVoices.begin(); it != gVoices.end();) {
    if (it->owner == owner) {
      AudioMixer::Global().Stop(it->id);
      it = gVoices.erase(it);
    } else {
      ++it;
    }
  }
}

void Update(std::uint32_t voice, float volume, float pitch, bool loop) {
  Voice* v = Find(voice);
  if (!v) return;
  const double now = Now();
  // Settles the position under the old pitch before the new one is stored. After 2 s at pitch 1, a
  // change to pitch 2 goes on from 2 s; without this it would jump to 4 s.
  v->basePosition = v->PositionAt(now);
  // Wrapped while the old loop flag still holds, so turning loop off in a later lap lets that lap
  // play out instead of counting as finished.
  if (v->loop && v->clip->length() > 0)
    v->basePosition = std::fmod(v->basePosition, double(v->clip->length()));
  v->baseTime = now;
  v->pitch = SafePitch(pitch);
  v->loop = loop;
  AudioMixer::Global().Set(voice, SafeVolume(volume), v->pitch, loop);
}

bool Playing(std::uint32_t voice) {
  const Voice* v = Find(voice);
  return v && !v->Finished(Now());
}

bool OwnerPlaying(Handle owner) {
  const double now = Now();
  return std::any_of(gVoices.begin(), gVoices.end(),
                     [&](const Voice& v) { return v.owner == owner && !v.Finished(now); });
}

double Position(std::uint32_t voice) {
  const Voice* v = Find(voice);
  if (!v) return 0;
  const double now = Now();
  if (v->Finished(now)) return 0;
  double p = v->PositionAt(now);
  return v->loop && v->clip->length() > 0 ? std::fmod(p, double(v->clip->length())) : p;
}

size_t Prune() {
  const double now = Now();
  std::erase_if(gVoices, [&](const Voice& v) {
    const bool gone = !Object::Resolve(v.owner);
    // Only voices that lost their owner need a stop; the mixer drops finished ones itself.
    if (gone) AudioMixer::Global().Stop(v.id);
    return gone || v.Finished(now);
  });
  return gVoices.size();
}

void Reset() {
  // gNextId keeps counting, so an id held from before does not match a new voice.
  gVoices.clear();
  gWarnedFull = false;
  AudioMixer::Global().StopAll();
}

}  // namespace engine::AudioVoices
