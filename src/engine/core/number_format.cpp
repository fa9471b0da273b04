/*
 * Turns numbers into display text, rounding on decimal digits held as a string so that binary
 * fractions don't show through.
 */
#include "engine/core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::NumberFormat {

std::string Fixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  decimals = std::clamp(decimals, 0, 9);
  // Round the shortest decimal form of the number, not its binary value: 2.345 is stored as
  // 2.34499999..., but players read it as 2.345 and expect 2.35.
  char buf[400];
  // With no precision given, to_chars writes the shortest digits that read back as the same
  // double; the longest such text fits in buf.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  if (ec != std::errc()) return "NaN";
  std::string digits(buf, end);
  size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string frac = point == std::string::npos ? "" : digits.substr(point + 1);
  const bool roundUp = frac.size() > static_cast<size_t>(decimals) && frac[decimals] >= '5';
  frac.resize(decimals, '0');
  std::string all = whole + frac;
  if (roundUp) {
    // Carries through trailing nines: 9.99 to one decimal has digits "99", which become "00" and
    // then "100", printed as "10.0".
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0 && all[i] == '9'; --i) all[i] = '0';
    if (i < 0)
      all.insert(all.begin(), '1');
    else
      ++all[i];
  }
  std::string out = all.substr(0, all.size() - decimals);
  if (decimals > 0) out += "." + all.substr(all.size() - decimals);
  // Checked after rounding, so -0.4 with no decimals loses its minus sign.
  const bool zero = all.find_first_not_of('0') == std::string::npos;
  return value < 0 && !zero ? "-" + out : out;
}

std::string MinutesSeconds(double seconds) {
  // Negated so that NaN, which fails every comparison, also lands here.
  if (!(seconds > 0)) return "0:00";
  // The cap keeps huge or infinite times within long long, where the cast is defined.
  const long long total = static_cast<long long>(std::min(seconds, 9.0e15));
  const long long s = total % 60;
  return std::to_string(total / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

}  // namespace engine::NumberFormat
