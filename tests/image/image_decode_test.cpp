#include "engine/image/image_decode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "test_images.h"
#include "source_folder.h"

using engine::DecodeImage;
using engine::PixelImage;

TEST(DecodedImage, DecodesPngPixelsExactly) {
  const auto png = testimg::GradientPng(5, 3);
  PixelImage image;
  std::string error;
  ASSERT_TRUE(DecodeImage(png, image, error)) << error;
  EXPECT_EQ(image.width(), 5);
  EXPECT_EQ(image.height(), 3);
  ASSERT_EQ(image.pixels().size(), 5u * 3u * 4u);
  EXPECT_EQ(image.PixelAt(0, 0), 0x0000C8FFu);
  EXPECT_EQ(image.PixelAt(4, 2), 0x4020C8FFu);  // x from the left, y from the top
  EXPECT_EQ(image.PixelAt(5, 0), 0u);
}

TEST(DecodedImage, DecodesJpegToRgba) {
  const auto jpg = testimg::SolidJpeg(16, 8, 250, 10, 10);
  PixelImage image;
  std::string error;
  ASSERT_TRUE(DecodeImage(jpg, image, error)) << error;
  ASSERT_EQ(image.width(), 16);
  const std::uint32_t p = image.PixelAt(7, 3);
  EXPECT_NEAR(static_cast<int>(p >> 24), 250, 6);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 255), 10, 6);
  EXPECT_EQ(p & 255, 255u);  // opaque
}

TEST(DecodedImage, VersionChangesWithEveryNewPicture) {
  PixelImage a = PixelImage::Filled(2, 2, 0xFF0000FF);
  PixelImage b = PixelImage::Filled(2, 2, 0xFF0000FF);
  EXPECT_NE(a.version(), 0u);
  EXPECT_NE(a.version(), b.version());
  const auto before = a.version();
  std::string error;
  ASSERT_TRUE(DecodeImage(testimg::GradientPng(1, 1), a, error));
  EXPECT_NE(a.version(), before);
}

TEST(DecodedImage, RefusesBadDataAndKeepsOldPicture) {
  const auto png = testimg::GradientPng(4, 4);
  auto huge = testimg::GradientPng(1, 1);
  // IHDR width and height (big endian) at bytes 16..23: claim 5000 x 5000 (25 Mpx).
  for (int i : {16, 20}) {
    huge[i] = 0x00;
    huge[i + 1] = 0x00;
    huge[i + 2] = 0x13;  // 5000
    huge[i + 3] = 0x88;
  }
  const std::vector<unsigned char> garbage = {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5};
  const std::vector<unsigned char> truncated(png.begin(), png.begin() + png.size() / 2);
  const auto jpg = testimg::SolidJpeg(8, 8, 1, 2, 3);
  const std::vector<unsigned char> truncatedJpg(jpg.begin(), jpg.begin() + 20);

  // A Huffman table listing 16 x 255 codes (at most 256 fit).
  std::vector<unsigned char> badTable = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  for (int i = 0; i < 16; ++i) badTable.push_back(0xFF);
  badTable.resize(badTable.size() + 300, 0x01);
  // The same after fill bytes, which stb skips before the start marker too.
  std::vector<unsigned char> filledBadTable = {0xFF, 0xFF};
  filledBadTable.insert(filledBadTable.end(), badTable.begin() + 1, badTable.end());

  // 50 000 x 50 000 declared: stb itself calls it unreadable; it is over the cap.
  auto giant = testimg::GradientPng(1, 1);
  for (int i : {16, 20}) {
    giant[i] = 0x00;
    giant[i + 1] = 0x00;
    giant[i + 2] = 0xC3;  // 50000
    giant[i + 3] = 0x50;
  }
  // A JPEG frame header declaring 60 000 x 60 000 (height, then width, after the precision).
  auto giantJpg = testimg::SolidJpeg(8, 8, 1, 2, 3);
  for (size_t i = 0; i + 9 < giantJpg.size(); ++i)
    if (giantJpg[i] == 0xFF && giantJpg[i + 1] == 0xC0) {
      for (size_t k : {i + 5, i + 7}) {
        giantJpg[k] = 0xEA;  // 60000
        giantJpg[k + 1] = 0x60;
      }
      break;
    }

  // 4097 x 4096: one row over the cap.
  auto overCap = testimg::RawPng(4097, 4096, 0, 8, false, 16);
  // Compressed data that inflates to 64 times what a 256 x 256 RGBA image needs.
  const auto bomb = testimg::RawPng(256, 256, 6, 8, false, std::size_t(16) << 20);
  const auto interlacedBomb = testimg::RawPng(64, 64, 2, 16, true, std::size_t(8) << 20);

  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    const char* expect;
  };
  const Case cases[] = {
      {"empty", {}, "no data"},
      {"not an image", garbage, "not a PNG or JPEG"},
      {"truncated png", truncated, "image:"},
      {"truncated jpeg", truncatedJpg, "image:"},
      {"oversized huffman table", badTable, "image:"},
      {"oversized table after fill bytes", filledBadTable, "image:"},
      {"huge dimensions", huge, "larger than the limit"},
      {"over the cap by one row", overCap, "larger than the limit"},
      {"50 000 x 50 000 png", giant, "50000 x 50000 is larger than the limit"},
      {"60 000 x 60 000 jpeg", giantJpg, "60000 x 60000 is larger than the limit"},
      {"decompression bomb", bomb, "inflates too far"},
      {"interlaced decompression bomb", interlacedBomb, "inflates too far"},
  };
  for (const auto& c : cases) {
    PixelImage image = PixelImage::Filled(1, 1, 0x11223344);
    const auto version = image.version();
    std::string error;
    EXPECT_FALSE(DecodeImage(c.bytes, image, error)) << c.name;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(image.PixelAt(0, 0), 0x11223344u) << c.name;
    EXPECT_EQ(image.version(), version) << c.name;
  }
}

// The memory budget follows the declared size: images that need much of it (16-bit,
// interlaced, at the pixel cap, a little data left over) still decode.
TEST(DecodedImage, DecodesLargeAndDeepImagesWithinTheBudget) {
  struct Case {
    const char* name;
    int w, h, colorType, depth;
    bool interlaced;
    std::size_t inflated;
  };
  const Case cases[] = {
      {"interlaced 16-bit RGBA", 301, 203, 6, 16, true, testimg::Adam7Bytes(301, 203, 64)},
      {"interlaced grey", 64, 64, 0, 8, true, testimg::Adam7Bytes(64, 64, 8)},
      {"trailing data", 100, 10, 2, 8, false, 10 * 301 + 1000},
      {"grey at the pixel cap", 4096, 4096, 0, 8, false, 4096u * 4097u},
  };
  for (const auto& c : cases) {
    PixelImage image;
    std::string error;
    ASSERT_TRUE(
        DecodeImage(testimg::RawPng(c.w, c.h, c.colorType, c.depth, c.interlaced, c.inflated), image, error))
        << c.name << ": " << error;
    EXPECT_EQ(image.width(), c.w) << c.name;
    EXPECT_EQ(image.height(), c.h) << c.name;
    EXPECT_EQ(image.PixelAt(c.w - 1, c.h - 1) & 0xFFFFFF00u, 0u) << c.name;  // black
  }
}

// A picture drawn on a widget of a fixed size is shrunk to it as it decodes: each
// pixel the average of the block it covers, colour weighted by alpha.
TEST(DecodedImage, ShrinksToTheSizeAskedAndRefusesOverItsOwnCap) {
  const std::uint8_t red[] = {255, 0, 0, 255}, blue[] = {0, 0, 255, 255}, grey[] = {10, 20, 30, 255},
                     clearGreen[] = {0, 255, 0, 0};
  std::vector<std::uint8_t> rgba;
  for (const std::uint8_t* p : {red, blue, grey, grey, red, blue, clearGreen, grey})
    rgba.insert(rgba.end(), p, p + 4);
  const auto png = testimg::RgbaPng(4, 2, rgba);
  PixelImage image;
  std::string error;
  ASSERT_TRUE(DecodeImage(png, image, error, {engine::kMaxImagePixels, 2, 1})) << error;
  ASSERT_EQ(image.width(), 2);
  ASSERT_EQ(image.height(), 1);
  EXPECT_EQ(image.PixelAt(0, 0), 0x800080FFu);  // red and blue
  EXPECT_EQ(image.PixelAt(1, 0), 0x0A141EBFu);  // grey, three quarters opaque: no green
  // Each side on its own; a picture already small enough is left as it is.
  ASSERT_TRUE(DecodeImage(testimg::GradientPng(600, 10), image, error, {engine::kMaxImagePixels, 512, 128}));
  EXPECT_EQ(image.width(), 512);
  EXPECT_EQ(image.height(), 10);
  ASSERT_TRUE(DecodeImage(png, image, error, {engine::kMaxImagePixels, 512, 128}));
  EXPECT_EQ(image.width(), 4);
  EXPECT_EQ(image.PixelAt(2, 1), 0x00FF0000u);

  EXPECT_FALSE(DecodeImage(testimg::GradientPng(101, 100), image, error, {10000, 512, 128}));
  EXPECT_NE(error.find("101 x 100 is larger than the limit of 10000 pixels"), std::string::npos) << error;
}

// Hostile bytes: flipped bytes anywhere in a valid file must give an image or an
// error, never a crash (the sanitizers watch every decode).
TEST(DecodedImage, SurvivesMutatedFiles) {
  const std::vector<std::vector<unsigned char>> seeds = {testimg::GradientPng(12, 9),
                                                         testimg::SolidJpeg(24, 16, 30, 60, 90)};
  std::mt19937 rng(1234);
  int decoded = 0;
  for (const auto& seed : seeds) {
    for (int round = 0; round < 1500; ++round) {
      auto bytes = seed;
      const int flips = 1 + static_cast<int>(rng() % 8);
      for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] = static_cast<unsigned char>(rng());
      if (rng() % 4 == 0) bytes.resize(rng() % bytes.size());
      PixelImage image;
      std::string error;
      if (DecodeImage(bytes, image, error)) {
        ++decoded;
        EXPECT_EQ(image.pixels().size(), static_cast<size_t>(image.width()) * image.height() * 4);
      } else {
        EXPECT_FALSE(error.empty());
      }
    }
  }
  EXPECT_GT(decoded, 0);  // some mutations only touch pixel data
}

// Files the fuzzer (scripts/fuzz_image) once stopped the decoder with: a table past its end, an
// assertion on a code missing from its table. Each must give an image or an error.
TEST(DecodedImage, SurvivesFuzzFindings) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::SourceFolder() / "tests/image/findings")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    PixelImage image;
    std::string error;
    if (DecodeImage(bytes, image, error))
      EXPECT_EQ(image.pixels().size(), static_cast<size_t>(image.width()) * image.height() * 4)
          << entry.path();
    else
      EXPECT_NE(error.find("image:"), std::string::npos) << entry.path() << ": " << error;
    ++files;
  }
  EXPECT_GE(files, 2);
}
