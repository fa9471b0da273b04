// Counters of the last rendered frame, for the game's debug display and benchmarks.
#pragma once

namespace engine {

struct RenderStats {
  int drawCalls = 0;  // GL draw calls of the 3D pass (overlays add theirs via AddDrawCalls)
  int triangles = 0;
  int cameras = 0;                // cameras evaluated
  int renderers = 0;              // renderers of the engine considered
  int visibleRenderers = 0;       // seen by at least one camera
  int indexedRenderers = 0;       // of them all, those standing still in the culling tree
  int particles = 0;              // particles drawn
  int shadowCasters = 0;          // renderers in the shadow maps (the still map's as last drawn)
  bool stillShadowDrawn = false;  // the still casters' shadow map was drawn again this frame
  double shadowMilliseconds = 0;  // the shadow pass alone, when RenderSystem::TimeShadowPass is on
  // Fragments of the cameras' meshes that passed the depth test and were shaded, when
  // RenderSystem::CountShadedFragments is on: against the pixels covered, what overdraw costs.
  long long shadedFragments = 0;
};

}  // namespace engine
