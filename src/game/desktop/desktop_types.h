// The desktop extras' components that scene files name.
#pragma once

namespace game {

void RegisterDesktopTypes();

}  // namespace game
