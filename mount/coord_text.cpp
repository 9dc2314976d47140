#include "mount/coord_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace orv {
namespace {

// Converts the fixed run of `count` columns starting at 1-based `first` like a decimal
// number: leading blanks, an optional sign, digits with at most one point. The first other
// byte, or the end of the text, ends the number; what came before it is the value.
double Field(std::string_view text, std::size_t first, std::size_t count) {
  const std::size_t begin = first - 1;
  if (begin >= text.size()) return 0.0;
  const std::string_view field = text.substr(begin, count);
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  // Five columns at most, so the digits fit an integer exactly and one division rounds once.
  std::int64_t digits = 0;
  std::int64_t scale = 1;
  bool afterPoint = false;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      if (afterPoint) scale *= 10;
    } else {
      break;
    }
  }
  const double value = static_cast<double>(digits) / static_cast<double>(scale);
  return negative ? -value : value;
}

// Byte at 1-based `position`, or 0 beyond the end.
char At(std::string_view text, std::size_t position) {
  return position <= text.size() ? text[position - 1] : '\0';
}

std::string TwoDigits(std::int64_t value) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
  return buffer;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The shapes of the sexagesimal texts, for their lengths.
constexpr std::string_view kRAText = "HH:MM:SS";
constexpr std::string_view kDecText = "sDD?MM:SS";

}  // namespace

double ParseRA(std::string_view text) {
  double value = 0.0;
  if (At(text, 3) == ':') {
    value = Field(text, 1, 2) + Field(text, 4, 2) / 60.0 + Field(text, 7, 2) / 3600.0;
  } else {
    value = Field(text, 1, 2) + Field(text, 4, 5) / 100000.0;
  }
  while (value >= 24.0) value -= 24.0;
  return value;
}

double ParseDec(std::string_view text) {
  if (text.empty()) return 0.0;
  double value = 0.0;
  if (At(text, 4) == '.') {
    value = Field(text, 2, 2) + Field(text, 5, 5) / 100000.0;
  } else {
    value = Field(text, 2, 2) + Field(text, 5, 2) / 60.0 + Field(text, 8, 2) / 3600.0;
  }
  return At(text, 1) == '-' ? -value : value;
}

std::string FormatRA(double hours) {
  constexpr double kMsPerDay = 86'400'000.0;
  if (!std::isfinite(hours)) hours = 0.0;
  // Rounded to the millisecond first (nearbyint: ties to even), so 12.9999999 h reaches
  // 13:00:00 while 12.99999 h keeps 12:59:59.
  double ms = std::fmod(std::nearbyint(hours / 24.0 * kMsPerDay), kMsPerDay);
  if (ms < 0) ms += kMsPerDay;
  const auto total = static_cast<std::int64_t>(ms) / 1000;
  return TwoDigits(total / 3600) + ":" + TwoDigits(total / 60 % 60) + ":" + TwoDigits(total % 60);
}

std::string FormatDec(double degrees) {
  if (!std::isfinite(degrees)) degrees = 0.0;
  const char sign = degrees >= 0 ? '+' : '-';
  // No caller passes more than 90; the bound only keeps the integer conversion defined.
  const double a = std::fmin(std::fabs(degrees), 1e9);
  auto d = static_cast<std::int64_t>(std::floor(a));
  const double minutes = (a - static_cast<double>(d)) * 60.0;
  auto m = static_cast<std::int64_t>(std::floor(minutes));
  auto s = static_cast<std::int64_t>(std::nearbyint((minutes - static_cast<double>(m)) * 60.0));
  if (s == 60) {
    s = 0;
    ++m;
  }
  if (m == 60) {
    m = 0;
    ++d;
  }
  return std::string(1, sign) + TwoDigits(d) + kDegreeSign + TwoDigits(m) + ":" + TwoDigits(s);
}

std::string RADisplayText(std::string_view text) {
  if (text.size() < kRAText.size()) return "NOT SET";
  std::string shown(text);
  shown[2] = 'h';
  shown[5] = 'm';
  if (shown.size() == kRAText.size()) {
    shown += 's';
  } else {
    shown[8] = 's';
  }
  return shown;
}

std::string DecDisplayText(std::string_view text) {
  if (text.size() < kDecText.size()) return "NOT SET";
  std::string shown(text);
  shown[3] = 'd';
  shown[6] = '\'';
  if (shown.size() == kDecText.size()) {
    shown += '"';
  } else {
    shown[9] = '"';
  }
  return shown;
}

std::optional<double> ParseLatitudeText(std::string_view text) {
  // sDD?MM, or sDD?MM:SS with seconds; the separator is the degree sign on most mounts,
  // '*' or ':' on some.
  constexpr std::string_view kMinutesForm = "sDD?MM";
  constexpr std::string_view kSecondsForm = kDecText;
  if (text.size() != kMinutesForm.size() && text.size() != kSecondsForm.size()) return std::nullopt;
  if (text[0] != '+' && text[0] != '-') return std::nullopt;
  if (text[3] != kDegreeSign && text[3] != '*' && text[3] != ':') return std::nullopt;
  auto twoDigits = [&](std::size_t at) -> std::optional<int> {
    if (!IsDigit(text[at]) || !IsDigit(text[at + 1])) return std::nullopt;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
  };
  const auto d = twoDigits(1);
  const auto m = twoDigits(4);
  if (!d || !m || *d > 90 || *m > 59) return std::nullopt;
  int s = 0;
  if (text.size() == kSecondsForm.size()) {
    const auto seconds = twoDigits(7);
    if (text[6] != ':' || !seconds || *seconds > 59) return std::nullopt;
    s = *seconds;
  }
  const double value = *d + *m / 60.0 + s / 3600.0;
  if (value > 90.0) return std::nullopt;
  return text[0] == '-' ? -value : value;
}

}  // namespace orv
