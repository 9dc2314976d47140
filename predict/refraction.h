#pragma once
// Atmospheric refraction for a standard atmosphere (10 degrees C, 1010 hPa): Bennett's
// formula, which holds down to the horizon.

namespace orv::predict {

// The apparent altitude of a point whose geometric altitude is `geometricDeg`. Points more
// than a degree below the horizon, and within 0.1 degree of the zenith, are left as they are.
double ApparentAltitude(double geometricDeg);

}  // namespace orv::predict
