#pragma once

namespace game {
void RegisterDesktopTypes();
}
