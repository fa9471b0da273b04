/*
 * Turns Ogg Vorbis bytes in memory into interleaved 16-bit samples. The decoder is opened, its
 * layout checked, and chunks are then pulled until the stream ends or passes the length cap; each
 * return after a successful open closes the decoder first.
 */
#include "engine/audio/vorbis_decode.h"

#include <climits>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace engine {

bool DecodeVorbis(const std::string& bytes, double maxSeconds, DecodedVorbis& out, std::string& error) {
  out = {};
  // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > size_t(INT_MAX)) return error = "file too big", false;
  int code = 0;
  stb_vorbis* v = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         int(bytes.size()), &code, nullptr);
  if (!v) return error = "not an Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")", false;
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels < 1 || info.channels > 2 || info.sample_rate < 8000 || info.sample_rate > 96000) {
    stb_vorbis_close(v);
    return error = "unsupported layout (" + std::to_string(info.channels) + " channels at " +
                   std::to_string(info.sample_rate) + " Hz)",
           false;
  }
  out.channels = info.channels;
  out.rate = int(info.sample_rate);
  // The cap is counted in frames, not samples: 300 s at 44100 Hz gives 13230000 frames, whether
  // mono or stereo.
  const std::size_t maxFrames = std::size_t(maxSeconds * info.sample_rate);
  // The stated length is only a hint for the first allocation; the cap holds whatever it says.
  const unsigned stated = stb_vorbis_stream_length_in_samples(v);
  if (stated > 0 && stated <= maxFrames) out.samples.reserve(size_t(stated) * size_t(info.channels));
  constexpr int kChunk = 4096;
  // Room for two channels, the most the layout check lets through; the call below is told the room
  // in samples, not frames.
  std::int16_t chunk[kChunk * 2];
  for (;;) {
    const int frames =
        stb_vorbis_get_samples_short_interleaved(v, info.channels, chunk, kChunk * info.channels);
    if (frames <= 0) break;
    // Tested before the append, so the output never grows past the cap.
    if (out.samples.size() / size_t(info.channels) + size_t(frames) > maxFrames) {
      stb_vorbis_close(v);
      out = {};
      return error = "longer than " + std::to_string(int(maxSeconds)) + " s", false;
    }
    out.samples.insert(out.samples.end(), chunk, chunk + size_t(frames) * size_t(info.channels));
  }
  stb_vorbis_close(v);
  if (out.samples.empty()) return error = "no audio in the file", false;
  return true;
}

}  // namespace engine
