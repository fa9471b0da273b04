// Small text helpers shared by the console's commands.
#pragma once

#include <string>
#include <string_view>

#include "console_value.h"

namespace app {

std::string_view Trim(std::string_view s);
// Splits off the first word (an `@"..."` name may hold spaces); `rest` is what follows, trimmed.
std::string_view Word(std::string_view s, std::string_view& rest);
// Whole-text numbers only: false for trailing junk, out-of-range or (for doubles) non-finite values.
bool ParseDouble(std::string_view s, double& out);
bool ParseLong(std::string_view s, long long& out);

}  // namespace app
