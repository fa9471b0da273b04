// Registers the render module's component types by name (static libraries drop
// unreferenced registration objects; the app calls this once at start-up).
#pragma once

namespace engine {
void RegisterRenderTypes();
}
