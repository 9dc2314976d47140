// The one call the program makes when it is given element sets: the next pass written as
// its path file, and the next three passes for the message log.

#include "predict/next_pass.h"

#include <gtest/gtest.h>

#include <string>

#include "passes_cli_fixture.h"

namespace orv::predict {
namespace {

using testing::CliFolder;
using testing::kLowStation;

constexpr double kFrom = 1687305600;  // 2023-06-21 00:00:00 UTC

NextPassRequest Request(const CliFolder& cli) {
  NextPassRequest r;
  r.tleFile = (cli.folder / "elements.tle").string();
  r.satellite = "Low Station";
  r.site = {52.2053, 0.1218, 50};
  r.fromUnix = kFrom;
  r.hours = 12;
  r.refraction = false;
  r.pathFile = (cli.folder / "satpath.txt").string();
  r.timeZoneHours = -7;
  r.localOffset = [](double) { return 3600L; };  // the computer's clock on UTC+1
  return r;
}

TEST(PredictNextPass, WritesTheNextPassAndReportsThreePasses) {
  CliFolder cli;
  cli.Write("elements.tle", kLowStation);
  NextPassReport report;
  const Status predicted = PredictNextPass(Request(cli), report);
  ASSERT_TRUE(predicted.ok()) << predicted.message();
  EXPECT_EQ(report.satelliteName, "LOW STATION");
  ASSERT_EQ(report.passes.size(), 3u);
  // Skyfield's first rise over 10 degrees (geometric) after the start: 01:57:11.38 UTC.
  EXPECT_NEAR(report.passes[0].rise.unixSeconds, kFrom + 7031.38, 1.0);
  ASSERT_EQ(report.lines.size(), 5u);
  EXPECT_EQ(report.lines[0], "Next passes of LOW STATION (local time):");
  EXPECT_EQ(report.lines[1].find("  2023-06-21 02:57:1"), 0u) << report.lines[1];
  EXPECT_NE(report.lines[4].find("for TimeZone -7"), std::string::npos);
  // UTC+1 on the computer's clock, less TimeZone -7: eight hours ahead of UTC.
  EXPECT_NE(cli.Read("satpath.txt").find("\r\n06/21/23|09:57:12|"), std::string::npos);
}

struct Refusal {
  const char* name;
  void (*change)(NextPassRequest&);
  const char* message;
};

TEST(PredictNextPass, RefusesWithAReasonAndLeavesThePathFileAlone) {
  const Refusal refusals[] = {
      {"site off the Earth", [](NextPassRequest& r) { r.site.latitudeDeg = 95; }, "The site is not usable"},
      {"no such file", [](NextPassRequest& r) { r.tleFile += ".missing"; }, ".missing"},
      {"unknown satellite", [](NextPassRequest& r) { r.satellite = "HST"; }, "closest names are LOW STATION"},
      {"no pass", [](NextPassRequest& r) { r.minAltitudeDeg = 85; },
       "has no pass above 85 degrees in the next 12 hours"},
  };
  for (const Refusal& refusal : refusals) {
    CliFolder cli;
    cli.Write("elements.tle", kLowStation);
    cli.Write("satpath.txt", "the pass loaded before\n");
    NextPassRequest request = Request(cli);
    refusal.change(request);
    NextPassReport report;
    const Status predicted = PredictNextPass(request, report);
    ASSERT_FALSE(predicted.ok()) << refusal.name;
    EXPECT_NE(predicted.message().find(refusal.message), std::string::npos) << predicted.message();
    EXPECT_EQ(cli.Read("satpath.txt"), "the pass loaded before\n") << refusal.name;
  }
}

}  // namespace
}  // namespace orv::predict
