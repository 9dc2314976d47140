/*
 * Checks the edges of the propagator: which element sets Sgp4::Create refuses, how minutes since
 * epoch are counted, and what Propagate does with an infinite time. One parsed element set serves
 * as the good baseline, and each refusal case spoils a single field of a copy, so the reason
 * reported can be tied to that field. Failures are read from the returned status and its message,
 * not from the output object.
 */
#include "predict/sgp4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "predict/tle_reader.h"

namespace orv::predict {
namespace {

// EXPECT is used because ASSERT needs a function returning void; a failed parse is recorded and
// the elements are returned anyway.
Elements Vanguard() {
  Elements e;
  EXPECT_TRUE(ParseTleLines("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
                            "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667", e)
                  .ok());
  return e;
}

// Element sets made by hand (a synthetic pass, a typing slip) are refused with the reason
// rather than propagated to a wrong place.
TEST(Sgp4, RefusesElementsTheTheoryCannotPropagate) {
  const struct {
    const char* what;
    void (*spoil)(Elements&);
    const char* says;
  } cases[] = {
      {"no mean motion", [](Elements& e) { e.meanMotionRevPerDay = 0; },
       "mean motion 0 rev/day is not positive"},
      {"negative mean motion", [](Elements& e) { e.meanMotionRevPerDay = -1; }, "not positive"},
      {"parabolic", [](Elements& e) { e.eccentricity = 1; }, "eccentricity 1 is outside 0 to 1"},
      {"negative eccentricity", [](Elements& e) { e.eccentricity = -0.1; }, "outside 0 to 1"},
      {"not a number", [](Elements& e) { e.inclinationDeg = std::numeric_limits<double>::quiet_NaN(); },
       "not a finite number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one spoiled field from leaking into the next.
    Elements e = Vanguard();
    c.spoil(e);
    Sgp4 sgp4;
    const orv::Status status = Sgp4::Create(e, sgp4);
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find("satellite 5"), std::string::npos) << status.message();
    EXPECT_NE(status.message().find(c.says), std::string::npos) << status.message();
  }
}

// The reference output dates its states; those dates, read back, are the times it propagated to.
TEST(Sgp4, MinutesSinceEpochCountsFromTheEpochInUtc) {
  struct Dated {
    const char* line1;
    double jd0h;  // 0h UTC of the printed date
    int hour, minute;
    double second;
    double minutes;
  };
  const Dated cases[] = {
      {"1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753", 2451723.5, 0, 50, 19.733571,
       360},
      {"1 23333U 94071A   94305.49999999 -.00172956  26967-3  10000-3 0    15", 2449658.5, 5, 59, 59.999155,
       1080},
      {"1 04632U 70093B   04031.91070959 -.00000084  00000-0  10000-3 0  9955", 2453032.5, 7, 27, 25.308584,
       -5184},
  };
  const std::string line2 = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667";
  for (const Dated& c : cases) {
    Elements e;
    const std::string number(c.line1 + 2, 5);
    ASSERT_TRUE(ParseTleLines(c.line1, line2.substr(0, 2) + number + line2.substr(7), e).ok()) << c.line1;
    // Passed apart from the Julian date, whose doubles are about 7e-7 minutes apart, close to the
    // 1e-6 tolerance. In the first case 00:50:19.73 is 360 minutes after the epoch's 18:50:19.73
    // the day before.
    const double fraction = (c.hour * 3600 + c.minute * 60 + c.second) / 86400;
    EXPECT_NEAR(MinutesSinceEpoch(e, c.jd0h, fraction), c.minutes, 1e-6) << c.line1;
  }
}

TEST(Sgp4, ATimeThatIsNotANumberIsAReasonNotAPosition) {
  Sgp4 sgp4;
  ASSERT_TRUE(Sgp4::Create(Vanguard(), sgp4).ok());
  TemeState state;
  // Infinity is not NaN, so a check for NaN alone would let it through.
  const orv::Status status = sgp4.Propagate(std::numeric_limits<double>::infinity(), state);
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.message().find("not a finite number"), std::string::npos) << status.message();
}

}  // namespace
}  // namespace orv::predict
