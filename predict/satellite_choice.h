#pragma once
// Picking one satellite out of a catalogue by name or number, and how its elements'
// age bears on a prediction.

#include <string>
#include <string_view>
#include <vector>

#include "core/status_result.h"
#include "predict/elements.h"

namespace orv::predict {

// The name of a set, or "NORAD <number>" for a two-line set without one.
std::string SatelliteName(const Elements& elements);

// A catalogue number picks that satellite; otherwise a name matches whole, ignoring case,
// or, failing that, as the only name containing the text. Without a match the error lists
// the closest names.
Status ChooseSatellite(const std::vector<Elements>& sets, std::string_view query, std::size_t& index);

// Elements older (or younger) than this for the predicted time earn a warning.
inline constexpr double kStaleElementDays = 7.0;

// Empty when the elements are fresh enough for `unixSeconds`; otherwise a warning that
// says how old they are and what it does to the pass.
std::string ElementAgeWarning(const Elements& elements, double unixSeconds);

}  // namespace orv::predict
