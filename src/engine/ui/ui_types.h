// Registers the UI's component types by name, so scene files can use them
// (a static library drops registrations nothing refers to). UiSystem's
// constructor calls it; call it yourself to load UI scenes without one.
#pragma once

namespace engine {
void RegisterUiTypes();
}
