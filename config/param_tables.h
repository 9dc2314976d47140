#pragma once
// The ten parameters as the editor and the file see them: in file order, then two spare
// memo lines that belong to no parameter.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "core/tracker_state.h"

namespace orv {

inline constexpr int ParamCount = 10;
inline constexpr int ParamLines = 12;

// Each label is a short name padded to ten characters and followed by "= ".
inline constexpr std::array<std::string_view, ParamLines> ParamLabels = {
    "RefDec    = ",
    "RefRA     = ",
    "TimeZone  = ",
    "ComPort   = ",
    "Focal L   = ",
    "FrameRate = ",
    "Pixels X  = ",
    "Pixels Y  = ",
    "HSign     = ",
    "VSign     = ",
    "",
    "",
};

// The memo lines up its values only while every label keeps that shape.
constexpr bool LabelsAreTwelveWide() {
  for (std::string_view label : ParamLabels) {
    if (!label.empty() && (label.size() != 12 || !label.ends_with("= "))) return false;
  }
  return true;
}
static_assert(LabelsAreTwelveWide());

// Memo line i and file value i belong to the parameter ParamVars[i]; a null entry to none.
inline constexpr std::array<std::int32_t TrackerState::*, ParamLines> ParamVars = {
    &TrackerState::RefDec,
    &TrackerState::RefRA,
    &TrackerState::TimeZone,
    &TrackerState::ComPort,
    &TrackerState::FocalLength,
    &TrackerState::TargetFps,
    &TrackerState::PixelsX,
    &TrackerState::PixelsY,
    &TrackerState::HSign,
    &TrackerState::VSign,
    nullptr,
    nullptr,
};

// The names the parameters go by in messages.
inline constexpr std::array<std::string_view, ParamCount> ParamNames = {
    "RefDec",    "RefRA",   "TimeZone", "ComPort", "FocalLength",
    "TargetFps", "PixelsX", "PixelsY",  "HSign",   "VSign",
};

// The range that the rest of the program relies on: it divides by TargetFps, PixelsY and
// FocalLength, takes the logarithm of FocalLength and sizes images from the frame size.
struct ParamRange {
  std::int32_t minimum;
  std::int32_t maximum;
};

inline constexpr std::int32_t MaxFramePixels = 8192;

// Indexed like ParamNames; none where any value will do.
inline constexpr std::array<std::optional<ParamRange>, ParamCount> ParamRanges = {
    std::nullopt,
    std::nullopt,
    std::nullopt,
    std::nullopt,
    ParamRange{1, std::numeric_limits<std::int32_t>::max()},
    ParamRange{1, std::numeric_limits<std::int32_t>::max()},
    ParamRange{1, MaxFramePixels},
    ParamRange{1, MaxFramePixels},
    std::nullopt,
    std::nullopt,
};

inline bool ParamAllowed(int index, std::int32_t value) {
  const auto& range = ParamRanges[static_cast<std::size_t>(index)];
  return !range || (value >= range->minimum && value <= range->maximum);
}

}  // namespace orv
