#pragma once
// The WGS-72 gravity model that element sets are fitted with. Propagating them with other
// constants (WGS-84, say) moves the satellite by up to a kilometre a day.

#include <cmath>

namespace orv::predict::wgs72 {

inline constexpr double kMuKm3PerS2 = 398600.8;
inline constexpr double kEarthRadiusKm = 6378.135;
inline constexpr double kJ2 = 0.001082616;
inline constexpr double kJ3 = -0.00000253881;
inline constexpr double kJ4 = -0.00000165597;
inline constexpr double kJ3OverJ2 = kJ3 / kJ2;
// sqrt(mu) in earth radii^1.5 per minute.
inline const double kKe = 60.0 / std::sqrt(kEarthRadiusKm * kEarthRadiusKm * kEarthRadiusKm / kMuKm3PerS2);

}  // namespace orv::predict::wgs72
