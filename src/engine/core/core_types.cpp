/*
 * Registers MeshFilter through its static type; the Engine constructor calls this.
 */
#include "engine/core/core_types.h"

#include "engine/core/mesh_filter.h"

namespace engine {
void RegisterCoreTypes() { MeshFilter::StaticType(); }
}  // namespace engine
