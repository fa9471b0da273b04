/*
 * Finds the engine's service set, or hands out one recording set shared by every engine that has
 * none.
 */
#include "game/services/services.h"

#include "engine/core/log.h"
#include "game/services/recording_services.h"

namespace game {

const Services& ServicesOf(engine::Engine& engine) {
  if (auto* s = engine.GetSystem<ServicesSystem>()) return s->services();
  static RecordingServices recorder;
  // Holds references into recorder, so recorder has to be built first and last as long.
  static const Services fallback = recorder.services();
  static bool told = false;
  if (!told) {
    told = true;
    engine::Log::Warning(
        "No game services installed: calls to traffic, ads, analytics and cross-promotion are dropped");
  }
  return fallback;
}

}  // namespace game
