/*
 * Answers how much memory and what graphics tier the device has, from process-wide values. An
 * override wins over the detected value; detection asks the system for memory on each call, while
 * the tier is worked out once per SetGraphicsDevice call.
 */
#include "engine/render/system_info.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace engine::SystemInfo {
namespace {
int gMemoryOverride = 0;
int gTierOverride = -1;
int gDeviceTier = 1;
std::string gDeviceName;

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}
}  // namespace

int systemMemorySize() {
  if (gMemoryOverride > 0) return gMemoryOverride;
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, so a 32-bit long cannot overflow: 2097152 pages of 4096 bytes give
  // 8192.
  return int((static_cast<long long>(pages) * pageSize) / (1024 * 1024));
}

int graphicsTier() { return gTierOverride >= 0 ? gTierOverride : gDeviceTier; }
const std::string& graphicsDeviceName() { return gDeviceName; }
void SetSystemMemorySize(int megabytes) { gMemoryOverride = std::max(megabytes, 0); }
// Tiers above 1 are capped, so 5 is stored as 1.
void SetGraphicsTier(int tier) { gTierOverride = tier < 0 ? -1 : std::min(tier, 1); }

void SetGraphicsDevice(std::string_view rendererName) {
  gDeviceName = std::string(rendererName);
  gDeviceTier = TierForRenderer(rendererName);
}

int TierForRenderer(std::string_view rendererName) {
  const std::string n = Lower(rendererName);
  for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast"})
    if (n.find(soft) != std::string::npos) return 0;
  return 1;
}
}  // namespace engine::SystemInfo
