// Handing freed heap memory back to the system. The C library keeps what was freed resident
// for reuse, above all in the arenas of worker threads that have ended; after a load or a
// background bake that is megabytes nobody asks for again. Safe from any thread; costs a
// walk of the heap (a few milliseconds), so it belongs after a load, not in a frame.
#pragma once

namespace engine {

void ReleaseFreeHeap();

}  // namespace engine
