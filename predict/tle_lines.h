#pragma once
// The fixed-column layout of one element set's two lines.

#include <optional>
#include <string>
#include <string_view>

#include "predict/elements.h"

namespace orv::predict {

inline constexpr std::string_view kTleLineExample =
    "1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2927";
inline constexpr std::size_t kTleLineLength = kTleLineExample.size();

struct TleFault {
  int lineOfSet = 1;  // 1 or 2
  std::string what;
};

// Parses the two lines (each exactly kTleLineLength characters); checksums are not checked.
std::optional<TleFault> ParseTlePair(std::string_view line1, std::string_view line2, Elements& out);

// The checksum digit a line should end with: its digits summed, a minus sign counting one.
int TleChecksum(std::string_view line);

}  // namespace orv::predict
