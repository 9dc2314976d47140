/*
 * Finds a parameter's default and words the refusal of a value, both by file-order index.
 */
#include "config/param_limits.h"

#include <limits>

#include "config/param_file.h"
#include "config/param_tables.h"

namespace orv {

std::int32_t DefaultParam(int index) {
  TrackerState defaults;
  SetDefaultParams(defaults);
  return defaults.*ParamVars[static_cast<std::size_t>(index)];
}

std::string RefusedValueText(int index, std::int32_t value) {
  const auto i = static_cast<std::size_t>(index);
  std::string text = std::string(ParamNames[i]) + " " + std::to_string(value) + " is not allowed";
  if (const auto& range = ParamRanges[i]) {
    // A maximum at the type's limit counts as no upper bound: PixelsX 0 gives "(1 to 8192)",
    // FocalLength 0 gives "(at least 1)".
    text += range->maximum == std::numeric_limits<std::int32_t>::max()
                ? " (at least " + std::to_string(range->minimum) + ")"
                : " (" + std::to_string(range->minimum) + " to " + std::to_string(range->maximum) + ")";
  }
  return text;
}

}  // namespace orv
