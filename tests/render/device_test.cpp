// Device facts and quality levels.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/system_info.h"

namespace {
using namespace engine;

// Software rasterisers must land in tier 0 and real graphics hardware in tier 1, judged by the
// renderer's name alone.
TEST(Device, GraphicsTierFromRendererName) {
  struct Case {
    const char* name;
    int tier;
  };
  for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", 0}, Case{"Gallium 0.4 on softpipe", 0},
                        Case{"Google SwiftShader", 0}, Case{"Mesa Intel(R) UHD Graphics 620", 1},
                        Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", 1}})
    EXPECT_EQ(SystemInfo::TierForRenderer(c.name), c.tier) << c.name;
}

// The real values are read first, because they differ from machine to machine. Each override is
// cleared again, so later tests see the real device.
TEST(Device, OverridesWinAndClear) {
  const int real = SystemInfo::systemMemorySize();
  EXPECT_GT(real, 0);
  SystemInfo::SetSystemMemorySize(2048);
  EXPECT_EQ(SystemInfo::systemMemorySize(), 2048);
  SystemInfo::SetSystemMemorySize(0);
  EXPECT_EQ(SystemInfo::systemMemorySize(), real);
  const int tier = SystemInfo::graphicsTier();
  SystemInfo::SetGraphicsTier(0);
  EXPECT_EQ(SystemInfo::graphicsTier(), 0);
  // The tier is cleared with -1 and not 0 as for memory, because 0 is itself a valid tier.
  SystemInfo::SetGraphicsTier(-1);
  EXPECT_EQ(SystemInfo::graphicsTier(), tier);
}

// Out-of-range levels move to the nearest end: 9 becomes 4 and 0 becomes 1.
TEST(Device, QualityLevelsClampAndOrder) {
  QualitySettings::SetQualityLevel(2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  QualitySettings::SetQualityLevel(9);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_TRUE(Log::Contains("outside 1..4"));
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  // Stops at 3 because each level is compared with the next. Both values must rise strictly, so
  // two equal levels fail.
  for (int l = 1; l < 4; ++l) {
    EXPECT_LT(QualitySettings::level(l).renderDistanceScale,
              QualitySettings::level(l + 1).renderDistanceScale);
    EXPECT_LT(QualitySettings::level(l).particleDensity, QualitySettings::level(l + 1).particleDensity);
  }
  EXPECT_FALSE(QualitySettings::level(1).shadows);
  EXPECT_TRUE(QualitySettings::level(4).shadows);
  // The level is static, so the test leaves it at the highest instead of the last one tried.
  QualitySettings::SetQualityLevel(4);
}

}  // namespace
