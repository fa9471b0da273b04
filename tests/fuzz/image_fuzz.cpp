// libFuzzer target for the image decoder (built and run by scripts/fuzz_image, not by ./test).
// Any input must decode to a whole image or fail with a message; the sanitizers watch the rest.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/image/image_decode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::PixelImage image;
  std::string error;
  const std::span<const unsigned char> bytes(data, size);
  if (engine::DecodeImage(bytes, image, error)) {
    if (image.empty() || image.pixels().size() != std::size_t(image.width()) * image.height() * 4)
      std::abort();
    // Shrunk as it decodes to fit 64 x 16, each side on its own.
    engine::PixelImage shrunk;
    if (!engine::DecodeImage(bytes, shrunk, error, {engine::kMaxImagePixels, 64, 16}) ||
        shrunk.width() != std::min(image.width(), 64) || shrunk.height() != std::min(image.height(), 16) ||
        shrunk.pixels().size() != std::size_t(shrunk.width()) * shrunk.height() * 4)
      std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
