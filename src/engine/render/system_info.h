// Device facts the game scales itself by: system memory and the graphics tier.
// Tier 0 is a software renderer (llvmpipe, softpipe, SwiftShader), 1 a real GPU;
// headless the tier is 1 unless told otherwise. Both can be overridden (tests, settings).
#pragma once

#include <string>
#include <string_view>

namespace engine {

namespace SystemInfo {
int systemMemorySize();                   // megabytes (1 MB = 1024 * 1024 bytes); the override when set
int graphicsTier();                       // 0 or 1
const std::string& graphicsDeviceName();  // GL_RENDERER of the window's context, "" headless
void SetSystemMemorySize(int megabytes);  // <= 0 clears the override
void SetGraphicsTier(int tier);           // < 0 clears the override
// Called by the window once its GL context exists: derives the tier from the renderer name.
void SetGraphicsDevice(std::string_view rendererName);
// 0 for software renderer names, else 1.
int TierForRenderer(std::string_view rendererName);
}  // namespace SystemInfo

}  // namespace engine
