#pragma once
// The parameters' texts: the integers of the file and of the memo, and the file's text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/tracker_state.h"

namespace orv {

// An optional sign followed by decimal digits and nothing else, within 32 bits.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// As the memo reads a value: leading blanks, then a whole number and nothing after it.
std::optional<std::int32_t> ParseMemoInteger(std::string_view text);

// The part of a memo line that holds the value: at most 20 characters after the first
// "=", or the first 20 characters of a line without one.
std::string_view MemoValueText(std::string_view line);

// The file's text: the ten values in file order, each line ended by CR LF.
std::string FormatParamFile(const TrackerState& state);

}  // namespace orv
