#!/usr/bin/python3
"""Writes reference positions and pass events computed by Skyfield, for the C++ tests to
compare against. Runs offline: the time scale comes from Skyfield's built-in tables.

Usage: skyfield_reference.py OUTPUT_FILE

For each satellite and site it writes the element set, the pass events over seven days
(rise, culmination and set over 10 degrees, geometric altitude, each time refined to a
millisecond with Skyfield's own altitudes, with the altitude then), and records along the first passes: the UTC
time, UT1-UTC, the TEME position from python-sgp4, and Skyfield's azimuth, altitude and RA
and Dec of date, both geometric and refracted (10 C, 1010 hPa).
"""

import math
import sys

import numpy

from sgp4.api import Satrec
from skyfield.api import EarthSatellite, load, wgs84
from skyfield.functions import mxv, to_spherical

MIN_ALTITUDE = 10.0
DAYS = 7
SCAN_STEP_DAYS = 20.0 / 86400.0
TEMPERATURE_C = 10.0
PRESSURE_MBAR = 1010.0
PASSES_SAMPLED = 2
LONGEST_SAMPLED_SECONDS = 1800

# (name, catalogue number, epoch year, day of year, inclination, RAAN, eccentricity,
#  argument of perigee, mean anomaly, mean motion rev/day, B*)
SATELLITES = [
    ("LOW STATION", 90001, 23, 171.25, 51.6416, 247.4627, 0.0006703, 130.5360, 325.0288, 15.50125391, 0.00011606),
    ("SUN SYNC", 90002, 23, 171.50, 97.6012, 80.1230, 0.0012345, 90.4321, 269.7654, 14.91234567, 0.000045),
    ("HIGH NEAR EARTH", 90003, 23, 171.75, 63.0000, 10.0000, 0.0200000, 45.0000, 0.0000, 7.00000000, 0.0),
    ("DEEP MOLNIYA", 90004, 23, 171.00, 63.4000, 300.0000, 0.7200000, 270.0000, 20.0000, 2.00600000, 0.0),
]

SITES = [
    ("north", 52.2053, 0.1218, 50.0),
    ("south", -33.9249, 18.4241, 10.0),
    ("equator", 1.3521, 103.8198, 15.0),
]


def checksum(line):
    return sum(int(c) if c.isdigit() else (1 if c == "-" else 0) for c in line) % 10


def exponent_field(value):
    if value == 0:
        return " 00000-0"
    exponent = int(math.floor(math.log10(abs(value)))) + 1
    mantissa = round(abs(value) / 10.0 ** exponent * 1e5)
    if mantissa >= 100000:
        mantissa //= 10
        exponent += 1
    sign = "-" if value < 0 else " "
    return "%s%05d%s%d" % (sign, mantissa, "-" if exponent < 0 else "+", abs(exponent))


def tle_lines(s):
    name, number, year, day, inc, raan, ecc, argp, mean_anomaly, n, bstar = s
    line1 = "1 %05dU 23001A   %02d%012.8f  .00000000  00000-0 %s 0  999" % (
        number, year, day, exponent_field(bstar))
    line2 = "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%05d" % (
        number, inc, raan, round(ecc * 1e7), argp, mean_anomaly, n, 100)
    assert len(line1) == 68 and len(line2) == 68, (line1, line2)
    return line1 + str(checksum(line1)), line2 + str(checksum(line2))


def refine(f, a, b):
    """For each bracket [a[i], b[i]] (Julian dates, TT) over which f changes sign, the time of
    the change, to a millisecond; all brackets at once, as Skyfield works fastest on arrays."""
    if len(a) == 0:
        return a
    fa = f(a)
    while numpy.max(b - a) * 86400.0 > 1e-3:
        m = 0.5 * (a + b)
        same = (f(m) > 0) == (fa > 0)
        a = numpy.where(same, m, a)
        b = numpy.where(same, b, m)
    return 0.5 * (a + b)


def peak(f, a, b):
    """For each bracket, the time of the highest f in it, by golden section, to a millisecond."""
    if len(a) == 0:
        return a
    g = (math.sqrt(5) - 1) / 2
    c, d = b - g * (b - a), a + g * (b - a)
    while numpy.max(b - a) * 86400.0 > 1e-3:
        left = f(c) > f(d)
        a, b = numpy.where(left, a, c), numpy.where(left, d, b)
        c, d = b - g * (b - a), a + g * (b - a)
    return 0.5 * (a + b)


def unix_seconds(t):
    return (t.whole - 2440587.5 + t.tai_fraction - t._leap_seconds() / 86400.0) * 86400.0


def main():
    out = open(sys.argv[1], "w")
    ts = load.timescale(builtin=True)
    for s in SATELLITES:
        line1, line2 = tle_lines(s)
        satellite = EarthSatellite(line1, line2, s[0], ts)
        model = Satrec.twoline2rv(line1, line2)
        epoch = satellite.epoch
        for site_name, lat, lon, height in SITES:
            site = wgs84.latlon(lat, lon, elevation_m=height)
            difference = satellite - site
            out.write("case %s/%s %.6f %.6f %.3f\n" % (s[0].replace(" ", "_"), site_name, lat, lon, height))
            out.write("tle1 %s\ntle2 %s\n" % (line1, line2))
            t0 = ts.tt_jd(epoch.tt + 0.1)
            t1 = ts.tt_jd(t0.tt + DAYS)
            out.write("window %.6f %.6f %.6f\n" % (unix_seconds(t0), unix_seconds(t1), t0.dut1))

            def altitude(jd_tt):
                return difference.at(ts.tt_jd(jd_tt)).altaz()[0].degrees - MIN_ALTITUDE

            # Skyfield's altitude every few seconds over the week, each rise, set and highest
            # point of a pass then pinned down to a millisecond. A pass too short to show
            # between two samples still shows as a local highest point.
            grid = t0.tt + numpy.arange(0.0, DAYS + SCAN_STEP_DAYS / 2, SCAN_STEP_DAYS)
            heights = altitude(grid)
            k = numpy.arange(1, len(grid) - 1)
            tops = k[(heights[k - 1] < heights[k]) & (heights[k] >= heights[k + 1])]
            top_times = peak(altitude, grid[tops - 1], grid[tops + 1])
            up = altitude(top_times) >= 0
            tops, top_times = tops[up], top_times[up]
            crossings = numpy.nonzero((heights[:-1] >= 0) != (heights[1:] >= 0))[0]
            kinds = numpy.where(heights[crossings + 1] >= 0, 0, 2)
            crossing_times = refine(altitude, grid[crossings], grid[crossings + 1])
            hidden = heights[tops] < 0
            short_rises = refine(altitude, grid[tops - 1][hidden], top_times[hidden])
            short_sets = refine(altitude, top_times[hidden], grid[tops + 1][hidden])
            events = sorted(
                [(int(kind), jd) for kind, jd in zip(kinds, crossing_times)] +
                [(1, jd) for jd in top_times] + [(0, jd) for jd in short_rises] + [(2, jd) for jd in short_sets],
                key=lambda e: e[1])
            events = [(kind, ts.tt_jd(jd)) for kind, jd in events]
            for kind, t in events:
                out.write("event %d %.4f %.9f\n" % (kind, unix_seconds(t), altitude(t.tt) + MIN_ALTITUDE))

            sampled = 0
            for k in range(len(events) - 2):
                if sampled == PASSES_SAMPLED:
                    break
                if [events[k][0], events[k + 1][0], events[k + 2][0]] != [0, 1, 2]:
                    continue
                start = math.ceil(unix_seconds(events[k][1]))
                end = math.floor(unix_seconds(events[k + 2][1]))
                spacing = 1 if end - start <= LONGEST_SAMPLED_SECONDS else 30
                sampled += 1
                for second in range(start, end + 1, spacing):
                    t = ts.utc(1970, 1, 1 + second // 86400, 0, 0, second % 86400)
                    topocentric = difference.at(t)
                    alt, az, _ = topocentric.altaz()
                    ra, dec, _ = topocentric.radec(epoch="date")
                    alt_r, az_r, _ = topocentric.altaz(temperature_C=TEMPERATURE_C, pressure_mbar=PRESSURE_MBAR)
                    # The refracted direction, turned from the horizon frame to the equator of date
                    # the way Skyfield's own radec(epoch="date") turns a position.
                    refracted = site.at(t).from_altaz(alt_degrees=alt_r.degrees, az_degrees=az_r.degrees)
                    _, dec_r, ra_r = to_spherical(mxv(t.M, refracted.position.au))
                    jd_whole, jd_fraction = 2440587.5, second / 86400.0
                    error, r, v = model.sgp4(jd_whole, jd_fraction)
                    assert error == 0
                    out.write("rec %d %.9f %.9f %.9f %.9f %.12f %.12f %.12f %.12f %.12f %.12f %.12f\n" % (
                        second, t.dut1, r[0], r[1], r[2], az.degrees, alt.degrees, ra.hours, dec.degrees,
                        alt_r.degrees, (math.degrees(ra_r) / 15.0) % 24.0, math.degrees(dec_r)))
    out.close()


if __name__ == "__main__":
    main()
