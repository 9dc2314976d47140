#pragma once
// What happens to a parameter value outside the range the program can work with.

#include <cstdint>
#include <string>

namespace orv {

// The default of parameter `index` (file order, 0-based).
std::int32_t DefaultParam(int index);

// Names the parameter, the value refused and the range, e.g. "TargetFps 0 is not
// allowed (at least 1)".
std::string RefusedValueText(int index, std::int32_t value);

}  // namespace orv
