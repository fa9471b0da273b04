/*
 * Keeps the current host in one plain, non-owning pointer that SetCurrent replaces.
 */
#include "engine/host/host.h"

namespace engine {
namespace {
Host* g_current = nullptr;
}

Host* Host::Current() { return g_current; }
void Host::SetCurrent(Host* host) { g_current = host; }

}  // namespace engine
