// Every case of the published SGP4 verification set against the expected output made with the
// reference implementation (WGS-72, improved mode).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "predict/sgp4.h"
#include "predict/tle_lines.h"
#include "predict/tle_reader.h"

namespace orv::predict {
namespace {

const std::string kDir = ORVANE_SGP4_VERIFICATION_DIR;

struct Case {
  std::string line1, line2;
  double start = 0, stop = 0, step = 0;
};

struct Expected {
  double minutes;
  double r[3];
  double v[3];
};

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Element lines carry the times to print after column 69: start, stop and step in minutes.
std::vector<Case> ReadCases(const std::string& text) {
  std::vector<Case> cases;
  const std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!lines[i].starts_with("1 ")) continue;
    Case c;
    c.line1 = lines[i].substr(0, kTleLineLength);
    c.line2 = lines[i + 1].substr(0, kTleLineLength);
    std::istringstream times(lines[i + 1].substr(kTleLineLength));
    times >> c.start >> c.stop >> c.step;
    cases.push_back(c);
    ++i;
  }
  return cases;
}

// Blocks headed "<number> xx", then one line per time: minutes, position km, velocity km/s.
std::vector<std::vector<Expected>> ReadExpected(const std::string& text) {
  std::vector<std::vector<Expected>> blocks;
  for (const std::string& line : Lines(text)) {
    if (line.find("xx") != std::string::npos) {
      blocks.emplace_back();
    } else if (!blocks.empty() && !line.empty()) {
      Expected e;
      std::istringstream in(line);
      in >> e.minutes >> e.r[0] >> e.r[1] >> e.r[2] >> e.v[0] >> e.v[1] >> e.v[2];
      if (in) blocks.back().push_back(e);
    }
  }
  return blocks;
}

// The times the reference program was run at for a case: the epoch, then start to stop by step,
// and the stop time itself when the steps do not land on it.
std::vector<double> Schedule(const Case& c) {
  std::vector<double> times;
  if (c.start != 0) times.push_back(0);
  double t = c.start;
  for (; t <= c.stop; t += c.step) times.push_back(t);
  if (t - c.stop < c.step - 1e-6) times.push_back(c.stop);
  return times;
}

// The cases whose output stops early, where the theory itself gives up; the reference's error
// codes are 1 (mean eccentricity), 3 (eccentricity with the lunar-solar terms), 4 (semi-latus
// rectum) and 6 (decayed).
struct ExpectedFailure {
  int catalogNumber;
  double start;
  double minutes;
  const char* reason;
};
constexpr ExpectedFailure kFailures[] = {
    {22312, 54.2028672, 494.2028672, "mean eccentricity"},
    {28350, 0, 1560, "mean eccentricity"},
    {28872, 0, 55, "has decayed"},
    {29141, 0, 440, "has decayed"},
    {33333, 0, 25, "semi-latus rectum is negative"},
    {33334, 0, 0, "eccentricity with the lunar and solar terms"},
    {20413, 1844000, 1844345, "has decayed"},
};

const ExpectedFailure* FailureFor(int catalogNumber, double start) {
  for (const ExpectedFailure& f : kFailures) {
    if (f.catalogNumber == catalogNumber && f.start == start) return &f;
  }
  return nullptr;
}

double Distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(Sgp4Verification, EveryCaseAndTimeMatchesTheReferenceOutput) {
  std::string tleText, outText;
  ASSERT_TRUE(ReadFile(kDir + "/SGP4-VER.TLE", tleText) && ReadFile(kDir + "/tcppver.out", outText))
      << "the verification files SGP4-VER.TLE and tcppver.out are not in " << kDir
      << "; run scripts/setup (it installs python3-sgp4, which ships them)";
  const std::vector<Case> cases = ReadCases(tleText);
  const std::vector<std::vector<Expected>> blocks = ReadExpected(outText);
  ASSERT_EQ(cases.size(), blocks.size());
  ASSERT_EQ(cases.size(), 33u);

  double worstKm = 0, worstKmPerS = 0;
  int compared = 0, failuresSeen = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Elements elements;
    ASSERT_TRUE(ParseTleLines(c.line1, c.line2, elements).ok()) << c.line1;
    SCOPED_TRACE("satellite " + std::to_string(elements.catalogNumber) + " from " + std::to_string(c.start));
    Sgp4 sgp4;
    ASSERT_TRUE(Sgp4::Create(elements, sgp4).ok());
    const ExpectedFailure* failure = FailureFor(elements.catalogNumber, c.start);
    const std::vector<Expected>& block = blocks[i];

    std::size_t row = 0;
    for (double t : Schedule(c)) {
      TemeState state;
      const orv::Status status = sgp4.Propagate(t, state);
      if (failure && t == failure->minutes) {
        ++failuresSeen;
        ASSERT_FALSE(status.ok()) << "at " << t;
        EXPECT_NE(status.message().find(failure->reason), std::string::npos) << status.message();
        // The reference program prints its previous state again for a failure at the epoch.
        if (row < block.size()) {
          const Expected& previous = blocks[i - 1].back();
          EXPECT_EQ(Distance(block[row].r, previous.r), 0);
          ++row;
        }
        break;
      }
      ASSERT_TRUE(status.ok()) << "at " << t << ": " << status.message();
      ASSERT_LT(row, block.size()) << "no reference line for " << t;
      const Expected& e = block[row++];
      ASSERT_NEAR(e.minutes, t, 1e-6);
      const double km = Distance(state.positionKm, e.r);
      const double kmPerS = Distance(state.velocityKmPerS, e.v);
      EXPECT_LT(km, 1e-3) << "position at " << t;
      EXPECT_LT(kmPerS, 1e-6) << "velocity at " << t;
      worstKm = std::max(worstKm, km);
      worstKmPerS = std::max(worstKmPerS, kmPerS);
      ++compared;
    }
    EXPECT_EQ(row, block.size()) << "reference lines left over";
  }
  EXPECT_EQ(failuresSeen, static_cast<int>(std::size(kFailures)));
  std::cout << compared << " states compared; worst position error " << worstKm * 1e6
            << " mm, worst velocity error " << worstKmPerS * 1e9 << " um/s\n";
}

}  // namespace
}  // namespace orv::predict
