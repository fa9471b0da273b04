// Registers the kit's component types by name so scene files and templates can use them.
#pragma once

namespace kit {
void RegisterKitTypes();
}
