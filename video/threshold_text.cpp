/*
 * Reads a typed decimal number by splitting it into sign, digits and exponent, then rebuilding it
 * in a form std::from_chars accepts. Each step moves `pos` forward, and text left over at the end
 * rejects the whole input.
 */
#include "video/threshold_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace orv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Leaves `pos` on the first character that is not a digit; the result is empty if there was none.
std::string_view TakeDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// Decimal order of magnitude of the leading significant digit, for telling an underflow
// (which reads as zero) from an overflow when the conversion is out of range.
long long MagnitudeOrder(std::string_view intDigits, std::string_view fracDigits, long long exponent) {
  // For 1234 with exponent -2 this gives 4 - 1 - 2 = 1, the order of 12.34.
  const std::size_t firstInt = intDigits.find_first_not_of('0');
  if (firstInt != std::string_view::npos)
    return static_cast<long long>(intDigits.size() - firstInt) - 1 + exponent;
  const std::size_t firstFrac = fracDigits.find_first_not_of('0');
  if (firstFrac == std::string_view::npos) return 0;
  // For 0.005 two zeros precede the 5, giving -3.
  return -static_cast<long long>(firstFrac) - 1 + exponent;
}

// Stops at a thousand million, so a long run of digits cannot overflow the value.
long long ExponentValue(bool negative, std::string_view digits) {
  constexpr long long kSaturated = 1'000'000'000;
  long long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kSaturated) {
      value = kSaturated;
      break;
    }
  }
  return negative ? -value : value;
}

}  // namespace

double ParseThresholdText(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;

  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::string_view intDigits = TakeDigits(text, pos);
  bool point = false;
  std::string_view fracDigits;
  if (pos < text.size() && text[pos] == '.') {
    point = true;
    ++pos;
    fracDigits = TakeDigits(text, pos);
  }
  // A lone point gets through and reads as zero.
  if (intDigits.empty() && fracDigits.empty() && !point) return kDefaultMinRatio;

  bool expNegative = false;
  std::string_view expDigits;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      expNegative = text[pos] == '-';
      ++pos;
    }
    expDigits = TakeDigits(text, pos);
    // An exponent mark needs digits, so "1.5e" is rejected.
    if (expDigits.empty()) return kDefaultMinRatio;
  }
  // Trailing blanks count as leftovers too.
  if (pos != text.size()) return kDefaultMinRatio;

  // from_chars takes neither a "+" nor a bare point, so the number is handed over in a
  // plain form: digits, point, digits, exponent.
  std::string plain;
  plain.reserve(text.size() + 3);
  // Missing parts become zeros: ".5e+3" is handed over as "0.5e3".
  plain.append(intDigits.empty() ? std::string_view("0") : intDigits);
  plain.push_back('.');
  plain.append(fracDigits.empty() ? std::string_view("0") : fracDigits);
  if (!expDigits.empty()) {
    plain.push_back('e');
    if (expNegative) plain.push_back('-');
    plain.append(expDigits);
  }

  double value = 0.0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error == std::errc::result_out_of_range) {
    // 1e400 has order 400 and gives the default; 1e-400 has order -400 and becomes zero.
    if (MagnitudeOrder(intDigits, fracDigits, ExponentValue(expNegative, expDigits)) >= 0)
      return kDefaultMinRatio;
    value = 0.0;
  } else if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) {
    return kDefaultMinRatio;
  }
  // The sign was kept out of the converted text, so it is applied here; the default returned above
  // is never negated.
  return negative ? -value : value;
}

}  // namespace orv
