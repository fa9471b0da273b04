// The host's package-list class: installed package names matching a search
// text, each followed by "," ("com.a.x,com.a.y,"), empty when none. On desktop
// it answers from a configured list (the crosspromo.installed_packages
// setting); the Android bridge would ask the system's package manager. Tests
// may install an answer of their own. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sdk::packages {

using Answer = std::function<std::string(std::string_view searchString)>;

// The desktop answer: every name of `installed` that starts with `searchString`, each followed by ",".
std::string DesktopPackageList(const std::vector<std::string>& installed, std::string_view searchString);

// Desktop: the names reported as installed.
void SetInstalled(std::vector<std::string> installed);
// Replaces the whole answer (tests); an empty function restores the desktop one.
void SetAnswer(Answer answer);
// Whether a package-list class is present (false switches it off: no list at all).
void SetPresent(bool present);
bool Present();

// What the class answers for `searchString`; empty when it is not present.
std::string GetPackageList(std::string_view searchString);

}  // namespace sdk::packages
