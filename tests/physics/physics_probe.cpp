/*
 * Holds the out-of-line part of the probe component's registration.
 */
#include "physics_fixture.h"

namespace test {
LS_DEFINE_COMPONENT(PhysicsProbe)
}
