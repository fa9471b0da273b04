#include "engine/ui/text.h"

namespace engine {
LS_DEFINE_COMPONENT(Text)
}  // namespace engine
