#pragma once
// Turning a picture offset on an alt-azimuth mount into right-ascension and declination
// changes. Azimuths follow the path file's convention: 0 is south, 90 west, 180 north.
// All angles are in degrees.

namespace orv {

// Hour angle (positive west of the meridian, -180 .. +180) and declination of the point
// at `alt`, `az`, seen from `latitude`.
void AltAzToHADec(double alt, double az, double& ha, double& dec, double latitude);

// The change of right ascension (`errRA`, the short way round, -180 .. +180) and of
// declination (`errDec`) from the point at `az`, `alt` to the point `dAz`, `dAlt` away
// from it. The azimuth offset is added as it is, not divided by the cosine of the
// altitude.
void AltAzOffsetToEquatorial(double az, double alt, double dAz, double dAlt, double& errRA, double& errDec,
                             double latitude);

}  // namespace orv
