/*
 * Compares the text from the two number formatters with tables of values, including negative, NaN
 * and infinite input.
 */
#include "engine/core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

TEST(NumberFormat, FixedRoundsHalfAwayFromZeroOnThePrintedDigits) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // The double nearest 1.005 lies slightly below it, yet "1.01" is expected, so rounding must work
  // on the decimal digits and not the binary value. A result of zero loses its minus sign.
  const Case cases[] = {
      {57.5, 0, "58"},           {56.5, 0, "57"},
      {-57.5, 0, "-58"},         {57.49, 0, "57"},
      {2.345, 2, "2.35"},        {1.005, 2, "1.01"},
      {0.125, 2, "0.13"},        {9.995, 2, "10.00"},
      {99.5, 0, "100"},          {-0.4, 0, "0"},
      {-0.04, 1, "0.0"},         {0, 3, "0.000"},
      {12, 1, "12.0"},           {1e20, 0, "100000000000000000000"},
      {3.14159, 4, "3.1416"},    {NAN, 1, "NaN"},
      {INFINITY, 0, "Infinity"}, {-INFINITY, 2, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals), c.text) << c.value;
}

TEST(NumberFormat, MinutesSecondsHasTwoDigitSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Part seconds are cut off, and minutes do not roll over into hours: 7261 = 121 x 60 + 1.
  const Case cases[] = {{0, "0:00"},    {5, "0:05"},      {59.99, "0:59"}, {60, "1:00"}, {65.9, "1:05"},
                        {600, "10:00"}, {7261, "121:01"}, {-3, "0:00"},    {NAN, "0:00"}};
  for (const Case& c : cases) EXPECT_EQ(NumberFormat::MinutesSeconds(c.seconds), c.text) << c.seconds;
}

}  // namespace
