#include "engine/ui/graphic.h"

namespace engine {
LS_DEFINE_COMPONENT(Graphic)
}  // namespace engine
