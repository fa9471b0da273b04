// AudioMixer: sums the playing voices into the device's buffer. The game
// thread queues commands under a short lock; the audio callback only ever
// try-locks, so it never waits for the game: when the lock is busy it mixes
// what it has and picks the commands up on its next call.
//
// Music plays beside the voices: one song at a time, looped, resampled from its own rate. A new
// song cross-fades in while what played fades out, their gains summing to at most 1 throughout.
// The music's gain is the listener volume x its own level x the duck under adverts, each change
// smoothed so it never clicks; while that gain is 0 (the game paused or muted) the song holds its
// place and goes on from there.
//
// Loud effects at once, with the music under them, can add up past full scale; a peak limiter on
// the sum turns the whole mix down at once where a frame would go over and lets it back up over
// about a tenth of a second, so a pile-up sounds loud instead of crackling.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/music_track.h"

namespace engine {

class AudioMixer {
 public:
  static constexpr size_t kMaxVoices = 64;  // more at once are dropped

  // The process's mixer (fed by every AudioSource, drained by the device callback).
  static AudioMixer& Global();

  // --- game thread ---------------------------------------------------------------
  // Commands are kept only while the mixer is active (a device is open, or a test mixes
  // by hand); otherwise they are dropped, so a headless run queues nothing.
  void SetActive(bool active);
  bool active() const { return active_; }
  void Play(std::uint32_t voice, ClipRef clip, float volume, float pitch, bool loop);
  void Set(std::uint32_t voice, float volume, float pitch, bool loop);
  void Stop(std::uint32_t voice);
  void StopAll();  // every voice; the music goes on
  // Cross-fades to `track` over `fadeSeconds` (0: at once); nullptr fades to silence. The song
  // already coming in again changes nothing.
  void PlayMusic(MusicRef track, float fadeSeconds);
  void SetMusicLevel(float level);             // 0..1, the player's music volume; default 1
  void DuckMusic(float level, float seconds);  // 1 = not ducked; reached linearly over `seconds`

  // --- audio thread --------------------------------------------------------------
  // Writes `frames` interleaved stereo frames (overwriting `out`), scaled by the listener volume.
  void Mix(float* out, int frames);
  size_t voiceCount() const { return voiceCount_; }  // voices after the last Mix
  size_t musicCount() const { return musicCount_; }  // songs sounding after the last Mix (2 in a fade)

 private:
  struct Command {
    enum Kind { Play, Set, Stop, StopAll, Music, Duck } kind;
    std::uint32_t voice;
    ClipRef clip;
    float volume, pitch;  // Music: the fade's seconds in volume; Duck: the level and its seconds
    bool loop;
    MusicRef track = nullptr;
  };
  struct Voice {
    std::uint32_t id;
    ClipRef clip;
    double position;  // frames into the clip
    float volume, pitch;
    bool loop;
  };
  struct Song {
    MusicRef track;
    double position;  // frames into the track
    float gain;       // its share of the cross-fade, 0..1
    float step;       // gain change per output frame
  };
  static constexpr size_t kMaxSongs = 4;  // more fading at once: the quietest goes

  void Push(Command c);
  void Apply(Command& c);
  void StartSong(MusicRef track, float fadeSeconds);
  void MixMusic(float* out, int frames);
  void Limit(float* out, int frames);

  std::mutex mutex_;
  std::vector<Command> pending_;  // game side, under mutex_
  std::vector<Command> taken_;    // audio side
  std::vector<Voice> voices_;     // audio side
  std::atomic<bool> active_{false};
  std::atomic<size_t> voiceCount_{0};
  std::vector<Song> songs_;  // audio side, the newest last
  std::atomic<float> musicLevel_{1};
  float musicGain_ = 0;  // audio side: the smoothed listener volume x music level
  float duck_ = 1, duckTarget_ = 1, duckStep_ = 0;
  std::atomic<size_t> musicCount_{0};
  float limiterGain_ = 1;  // audio side
};

}  // namespace engine
