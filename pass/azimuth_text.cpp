#include "pass/azimuth_text.h"

#include <charconv>
#include <cmath>

namespace orv {

namespace {

// Whole digits with an optional decimal fraction, from `pos` on; 0 when there are none.
double ReadNumber(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || !((text[pos] >= '0' && text[pos] <= '9') || text[pos] == '.')) return 0;
  double value = 0;
  const char* begin = text.data() + pos;
  const auto [end, error] =
      std::from_chars(begin, text.data() + text.size(), value, std::chars_format::fixed);
  if (error != std::errc()) return 0;
  pos += static_cast<std::size_t>(end - begin);
  return value;
}

}  // namespace

double ParseAzimuth(std::string_view text) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  double degrees = ReadNumber(text, pos);
  // Minutes and then seconds follow each colon.
  double unit = 1.0;
  for (int part = 0; part < 2 && pos < text.size() && text[pos] == ':'; ++part) {
    ++pos;
    unit /= 60;
    degrees += ReadNumber(text, pos) * unit;
  }
  if (negative) degrees = -degrees;
  degrees = std::fmod(degrees, 360.0);
  if (degrees < 0) degrees += 360.0;
  if (degrees >= 360.0) degrees -= 360.0;
  return degrees;
}

}  // namespace orv
