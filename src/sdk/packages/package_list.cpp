/*
 * Answers package-list queries from process-wide settings. GetPackageList returns nothing when
 * switched off, else the custom answer if one is set, else the configured names filtered by
 * prefix.
 */
#include "sdk/packages/package_list.h"

namespace sdk::packages {
namespace {
std::vector<std::string> installed_;
Answer answer_;
bool present_ = true;
}  // namespace

std::string DesktopPackageList(const std::vector<std::string>& installed, std::string_view searchString) {
  std::string out;
  for (const auto& name : installed) {
    // An empty search text matches every non-empty name. Searching "com.a" in com.a.x and com.b.y
    // gives "com.a.x,".
    if (name.empty() || !std::string_view(name).starts_with(searchString)) continue;
    out += name;
    out += ',';
  }
  return out;
}

void SetInstalled(std::vector<std::string> installed) { installed_ = std::move(installed); }
void SetAnswer(Answer answer) { answer_ = std::move(answer); }
void SetPresent(bool present) { present_ = present; }
bool Present() { return present_; }

std::string GetPackageList(std::string_view searchString) {
  if (!present_) return {};
  if (answer_) return answer_(searchString);
  return DesktopPackageList(installed_, searchString);
}

}  // namespace sdk::packages
