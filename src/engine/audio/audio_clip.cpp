/*
 * Turns WAV files into interleaved float samples in one fixed rate and channel count, and keeps
 * the result per path so a sound is decoded once. A field's string goes from the FieldTraits
 * conversion to the cache lookup, which on a miss resolves it against the content root, loads and
 * converts it. Failures are logged and travel back as a null clip.
 */
#include "engine/audio/audio_clip.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/content_file.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string name) {
  SDL_AudioSpec format;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // Read here, not by SDL: only a regular file of bounded size (a FIFO would block the load).
  std::string data, error;
  if (!ReadRegularFile(file, data, error)) {
    Log::Error("Audio: cannot load " + file.string() + ": " + error);
    return nullptr;
  }
  // The 1 hands the stream to SDL to close, even on failure; data must outlive this call because
  // the stream reads from it directly.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1, &format, &buffer,
                      &length)) {
    Log::Error("Audio: cannot load " + file.string() + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, kChannels, kRate) < 0) {
    Log::Error("Audio: cannot convert " + file.string() + ": " + SDL_GetError());
    SDL_FreeWAV(buffer);
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size, not just
  // the source bytes.
  std::vector<Uint8> work(size_t(length) * size_t(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Log::Error("Audio: cannot convert " + file.string() + ": " + SDL_GetError());
    return nullptr;
  }
  // len_cvt is filled in by SDL_ConvertAudio, so it counts only when that ran.
  const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
  // Dividing before multiplying drops a partial frame: with two channels, 28 bytes are 7 floats
  // and 6 are kept.
  std::vector<float> samples(bytes / sizeof(float) / kChannels * kChannels);
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
  return FromSamples(std::move(name), std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> stereo) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  stereo.resize(stereo.size() / kChannels * kChannels);
  clip->samples_ = std::move(stereo);
  return clip;
}

namespace AudioClips {
namespace {
std::mutex gMutex;
std::map<std::string, ClipRef, std::less<>>& Cache() {
  static std::map<std::string, ClipRef, std::less<>> cache;
  return cache;
}
}  // namespace

// The lock is held while loading, so a second thread asking for the same path waits and then finds
// the entry.
ClipRef Get(const std::string& path) {
  std::lock_guard lock(gMutex);
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::filesystem::path root = Engine::HasCurrent() ? Engine::Current().contentRoot() : "content";
  std::filesystem::path file;
  std::string error;
  ClipRef clip;
  if (ContentPath(root, path, file, error))
    clip = AudioClip::LoadWav(file, path);
  else
    Log::Error("Audio: " + error);
  // A null clip is stored too: a path that failed is not tried or logged again until Clear.
  cache.emplace(path, clip);
  return clip;
}

void Clear() {
  std::lock_guard lock(gMutex);
  Cache().clear();
}
}  // namespace AudioClips

// None and an empty string both mean no sound and succeed with null. A wrong type leaves out
// untouched.
bool FieldTraits<ClipRef>::From(const Value& v, ClipRef& out, std::string& error) {
  if (v.isNone()) return out = nullptr, true;
  const std::string* path = v.as<std::string>();
  if (!path) {
    error = "expected a sound file path, got " + detail::TypeNameOf(v);
    return false;
  }
  if (path->empty()) return out = nullptr, true;
  out = AudioClips::Get(*path);
  if (!out) {
    error = "cannot load sound '" + *path + "'";
    return false;
  }
  return true;
}

}  // namespace engine
