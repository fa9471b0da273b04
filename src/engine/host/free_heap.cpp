/*
 * Asks glibc to trim its heap; with another C library the call does nothing.
 */
#include "engine/host/free_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReleaseFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
