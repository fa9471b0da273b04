// Registers the cross-promotion component types (Vexil_Manager, Vexil_Handler, JarLoader).
#pragma once

namespace game {
void RegisterCrossPromoTypes();
}
