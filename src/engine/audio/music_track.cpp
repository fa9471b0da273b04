/*
 * Reads a music file whole, decodes it and moves the samples into a track that is handed out as
 * shared and const.
 */
#include "engine/audio/music_track.h"

#include "engine/audio/vorbis_decode.h"
#include "engine/core/content_file.h"

namespace engine {

MusicRef MusicTrack::Load(const std::filesystem::path& file, std::string name, std::string& error) {
  std::string bytes;
  if (!ReadRegularFile(file, bytes, error)) return nullptr;
  DecodedVorbis decoded;
  if (!DecodeVorbis(bytes, kMaxSeconds, decoded, error)) return nullptr;
  return FromSamples(std::move(name), decoded.rate, decoded.channels, std::move(decoded.samples));
}

MusicRef MusicTrack::FromSamples(std::string name, int rate, int channels,
                                 std::vector<std::int16_t> samples) {
  auto track = std::make_shared<MusicTrack>();
  track->name_ = std::move(name);
  track->rate_ = rate;
  track->channels_ = channels;
  // Drops a trailing partial frame so that frames() divides evenly: 7 stereo samples become 6.
  // `channels` divides here, so it must not be zero.
  samples.resize(samples.size() / std::size_t(channels) * std::size_t(channels));
  track->samples_ = std::move(samples);
  return track;
}

}  // namespace engine
