/*
 * Stores one process-wide size, starting at 1280 x 720; Window overwrites it, and a rejected size
 * leaves both numbers as they were.
 */
#include "engine/render/screen.h"

namespace engine::Screen {
namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

int width() { return gWidth; }
int height() { return gHeight; }
float aspect() { return gHeight > 0 ? float(gWidth) / float(gHeight) : 1.f; }
void SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  gWidth = width;
  gHeight = height;
}
}  // namespace engine::Screen
