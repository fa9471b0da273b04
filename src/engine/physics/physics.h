// Physics: scene queries on the current engine's physics world, and its layer matrix.
// Directions need not be normalised; a zero direction finds nothing. Queries see colliders as of
// the last physics step, plus colliders added since. Trigger colliders are skipped unless asked
// for (QueryTriggerInteraction::Collide, or queriesHitTriggers).
#pragma once

#include <limits>
#include <vector>

#include "engine/core/layers.h"
#include "engine/physics/physics_types.h"

namespace engine::Physics {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// Every layer but "Ignore Raycast" (layer 2).
inline constexpr LayerMask DefaultRaycastLayers{~(1u << 2)};
inline constexpr LayerMask AllLayers{0xffffffffu};

// What QueryTriggerInteraction::UseGlobal means; false unless the game changes it.
extern bool queriesHitTriggers;

// Nearest hit along the ray within maxDistance metres; false when nothing is hit.
bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
             LayerMask mask = DefaultRaycastLayers, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Whether anything is hit at all.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Infinity, LayerMask mask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = Infinity,
                                   LayerMask mask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A sphere of `radius` swept along the ray; the first collider it touches (colliders it starts
// inside are not reported).
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = Infinity,
                LayerMask mask = DefaultRaycastLayers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere.
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

// Layer collision matrix of the current engine's world.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
bool GetIgnoreLayerCollision(int layerA, int layerB);
Vec3 gravity();
void SetGravity(Vec3 g);

}  // namespace engine::Physics
