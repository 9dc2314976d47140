// orvane10f-passes as a user meets it: exit status 0 with passes, 1 with none, 2 for bad
// input, a message that says what is wrong, and no path file unless one was asked for and
// could be made.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "passes_cli_fixture.h"

namespace orv::predict {
namespace {

using testing::CliFolder;
using testing::kFrom;
using testing::kLowStation;
using testing::kSite;

std::string Line(int n) {
  std::size_t start = 0;
  for (int k = 1; k < n; ++k) start = kLowStation.find('\n', start) + 1;
  return kLowStation.substr(start, kLowStation.find('\n', start) + 1 - start);
}

struct BadInput {
  const char* name;
  std::string elements;              // written to elements.tle
  std::vector<std::string> options;  // added to a good command line, or replacing a part of it
  int exitCode;
  const char* message;  // part of what the program prints on its error output
};

// The start of an executable, nulls and all.
constexpr char kBinaryStart[] =
    "\x7f"
    "ELF\x02\x01\x01\0\0\0\xff\xfe";

std::vector<BadInput> BadInputs() {
  const std::string name = Line(1), one = Line(2), two = Line(3);
  std::string badChecksum = one;
  badChecksum[68] = badChecksum[68] == '9' ? '0' : static_cast<char>(badChecksum[68] + 1);
  return {
      {"NoSuchFile", kLowStation, {"--tle", "missing.tle"}, 2, "missing.tle"},
      {"Empty", "", {}, 2, "holds no usable element set"},
      {"Binary",
       std::string(std::begin(kBinaryStart), std::end(kBinaryStart) - 1) + std::string(2000, '\0'),
       {},
       2,
       "binary"},
      {"Truncated", name + one, {}, 2, "not followed by its line 2"},
      {"BadChecksum", name + badChecksum + two, {}, 2, "checksum"},
      {"SwappedLines", name + two + one, {}, 2, "swapped"},
      {"SiteOffTheEarth", kLowStation, {"--site", "91,0"}, 2, "latitude 91"},
      {"SiteWithoutLongitude", kLowStation, {"--site", "52.2"}, 2, "--site"},
      {"SiteNotNumbers", kLowStation, {"--site", "north,east"}, 2, "--site"},
      {"UnknownSatellite", kLowStation, {"--satellite", "ZARYA"}, 2, "the closest names are LOW STATION"},
      {"UnknownNumber", kLowStation, {"--satellite", "25544"}, 2, "catalogue number 25544"},
      {"PassBeyondTheList", kLowStation, {"--write", "9"}, 2, "only"},
      {"FromNotATime", kLowStation, {"--from", "yesterday"}, 2, "--from"},
      {"FromNoDate", kLowStation, {"--from", "2023-02-30T00:00:00Z"}, 2, "--from"},
      {"UnknownOption", kLowStation, {"--colour"}, 2, "unknown option"},
      {"NoPassAboveTheLimit", kLowStation, {"--min-alt", "85"}, 1, "no pass to write"},
  };
}

// The good command line with the case's options in place of the ones of the same name.
std::vector<std::string> CommandLine(const BadInput& c) {
  std::vector<std::string> line = {"--tle", "elements.tle", "--site", kSite,     "--from",
                                   kFrom,   "--hours",      "6",      "--write", "1"};
  for (std::size_t k = 0; k < c.options.size(); ++k) {
    const std::string& option = c.options[k];
    const bool takesValue = k + 1 < c.options.size() && c.options[k + 1].rfind("--", 0) != 0;
    bool replaced = false;
    for (std::size_t j = 0; j + 1 < line.size() && takesValue; j += 2) {
      if (line[j] == option) {
        line[j + 1] = c.options[k + 1];
        replaced = true;
      }
    }
    if (!replaced) {
      line.push_back(option);
      if (takesValue) line.push_back(c.options[k + 1]);
    }
    if (takesValue) ++k;
  }
  return line;
}

class PassesBadInput : public ::testing::TestWithParam<BadInput> {
 protected:
  CliFolder cli;
};

TEST_P(PassesBadInput, ExitsWithItsStatusSaysWhyAndWritesNothing) {
  const BadInput& c = GetParam();
  cli.Write("elements.tle", c.elements);
  const auto run = cli.Run(CommandLine(c));
  EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_FALSE(cli.Exists("satpath.txt"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PassesBadInput, ::testing::ValuesIn(BadInputs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PassesBadInputFile, HundredMegabyteFileIsRefusedUnread) {
  CliFolder cli;
  cli.Write("huge.tle", "");
  std::filesystem::resize_file(cli.folder / "huge.tle", 100u << 20);
  const auto run = cli.Run({"--tle", "huge.tle", "--site", kSite, "--write", "1"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("100 MiB"), std::string::npos) << run.err;
  EXPECT_FALSE(cli.Exists("satpath.txt"));
}

TEST(PassesCli, ListsThePassesAndWritesTheChosenOne) {
  CliFolder cli;
  cli.Write("elements.tle", kLowStation);
  const auto run = cli.Run({"--tle", "elements.tle", "--site", kSite, "--from", kFrom, "--hours", "24",
                            "--satellite", "low station", "--write", "2", "--out", "pass.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Four passes that night, each a line of the table after its heading.
  EXPECT_NE(run.out.find("\n4  LOW STATION"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\n5  "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Pass 2 written to pass.txt"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("TimeZone -7 (the default, as there is no Param10f.txt)"), std::string::npos)
      << run.out;
  EXPECT_TRUE(cli.Exists("pass.txt"));
  EXPECT_FALSE(cli.Exists("satpath.txt"));
}

// Civil dawn (the Sun at -6 degrees) at the site on 2023-06-21 is at 02:58 UTC: of the
// night's four passes only the one before it can be seen.
TEST(PassesCli, VisibleOnlyKeepsThePassesInADarkSky) {
  CliFolder cli;
  cli.Write("elements.tle", kLowStation);
  const auto run = cli.Run({"--tle", "elements.tle", "--site", kSite, "--from", kFrom, "--hours", "12",
                            "--satellite", "90001", "--visible-only"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\n1  LOW STATION  2023-06-21  01:57"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\n2  "), std::string::npos) << run.out;
}

TEST(PassesCli, WarnsOfOldElements) {
  CliFolder cli;
  cli.Write("elements.tle", kLowStation);
  const auto run = cli.Run(
      {"--tle", "elements.tle", "--site", kSite, "--from", "2023-07-10T00:00:00Z", "--satellite", "90001"});
  // Epoch 2023-06-20 06:00 UTC: any pass of the window is 20 and a fraction days later.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("are 20 days older than the predicted time"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("early or late"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace orv::predict
