// Feeds arbitrary bytes to the ride file's reader, as --replay would. A file it takes is played
// through frame by frame, recorded again with the recorder's writer and read back: the frames and
// the outcome must come back the same. Any crash, leak, sanitizer report or difference is a finding.
// An input starting with 'S' is the rest with its checksum added, so that mutations reach the
// checks behind the checksum; any other input is a file as it stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/desktop/ride_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using game::desktop::RideFile;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && bytes[0] == 'S') {
    bytes.erase(0, 1);
    const uint64_t sum = game::desktop::RideChecksum(bytes);
    bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  }
  std::string error;
  auto ride = game::desktop::DecodeRide(std::move(bytes), error);
  if (!ride) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  game::desktop::RideEncoder again;
  again.Begin(*ride);
  game::desktop::RideFrames frames(*ride);
  while (const RideFile::Frame* f = frames.Next()) again.Add(f->dt, f->input, f->uiScreen, f->events);
  if (frames.done() != ride->frameCount) std::abort();  // a frame the reader took is unreadable

  auto back = game::desktop::DecodeRide(again.Finish(ride->outcome), error);
  if (!back || back->seed != ride->seed || back->scene != ride->scene || !(back->clock == ride->clock) ||
      back->frameCount != ride->frameCount || !(back->outcome == ride->outcome) ||
      back->prefs.size() != ride->prefs.size())
    std::abort();
  game::desktop::RideFrames a(*ride), b(*back);
  for (const RideFile::Frame* f = a.Next(); f; f = a.Next()) {
    const RideFile::Frame* g = b.Next();
    if (!g || g->dt != f->dt || !(g->input == f->input) || g->uiScreen != f->uiScreen ||
        g->events != f->events)
      std::abort();
  }
  return 0;
}
