/*
 * Holds the single definition behind the Recorder component that the header declares.
 */
#include "recorder.h"

namespace test {
LS_DEFINE_COMPONENT(Recorder)
}
