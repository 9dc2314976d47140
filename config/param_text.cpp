/*
 * Converts parameter values between text and 32-bit integers. MemoValueText cuts the value out of
 * a memo line, ParseMemoInteger drops leading blanks, and ParseWholeNumber does the strict check.
 * FormatParamFile goes the other way, from the state to text.
 */
#include "config/param_text.h"

#include <charconv>
#include <limits>

#include "config/param_tables.h"

namespace orv {

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
  // from_chars reads a "-" but not a "+": the sign is taken off here so that both read
  // alike and a second sign is refused.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  // Held in 64 bits because the sign is applied afterwards: "-2147483648" has a magnitude one past
  // the 32-bit maximum, yet is accepted.
  std::int64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Parsing stops at the first non-digit, so "12 " ends early and is refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ParseMemoInteger(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  return ParseWholeNumber(text.substr(first));
}

std::string_view MemoValueText(std::string_view line) {
  constexpr std::size_t kValueWidth = 20;
  const auto equals = line.find('=');
  // "TimeZone  = -5" leaves " -5"; that blank counts towards the width.
  if (equals != std::string_view::npos) line.remove_prefix(equals + 1);
  return line.substr(0, kValueWidth);
}

std::string FormatParamFile(const TrackerState& state) {
  std::string text;
  for (int i = 0; i < ParamCount; ++i) {
    text += std::to_string(state.*ParamVars[static_cast<std::size_t>(i)]);
    text += "\r\n";
  }
  return text;
}

}  // namespace orv
