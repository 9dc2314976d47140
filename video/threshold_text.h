#pragma once
// Reading the lock threshold typed by the operator.

#include <string_view>

namespace orv {

// The threshold used when the typed text is not a number.
inline constexpr double kDefaultMinRatio = 1.1;

// The decimal number in `text`: leading blanks, an optional sign, digits with an optional
// "." and fraction (either part may be missing, but not both with no point), an optional
// exponent, and nothing after it. The point is "." whatever the locale. Anything else, and
// a number too large for a double, gives kDefaultMinRatio.
double ParseThresholdText(std::string_view text);

}  // namespace orv
