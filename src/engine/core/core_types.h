// Registers the core's component types by name (static libraries drop unreferenced
// registration objects, so every module lists its types in one function like this).
#pragma once

namespace engine {
void RegisterCoreTypes();
}
