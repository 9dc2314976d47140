/*
 * Pins down what ParseCommandLine makes of a list of arguments and what UsageText prints. A parse
 * gives back one CommandLine value that carries the options, the few flags that sit beside them
 * and an error text, so the tests read results from that value and need no set-up or clean-up. The
 * tests go from accepted input through defaults to refusals, where the exact wording is checked
 * because it is what the operator reads. The calls are independent, so their order does not
 * matter.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/operator_keys.h"

namespace orv {
namespace {

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  // The camera value has an equals sign of its own, so the joined form must be split at the first
  // one: the name is "--camera" and the rest, "videotestsrc pattern=ball", stays whole. "--night"
  // stands between options that take values and must not swallow the "--telemetry" after it.
  const CommandLine line =
      ParseCommandLine({"--port", "tcp://10.0.0.5:4030", "--camera=videotestsrc pattern=ball", "--path-file",
                        "/tmp/pass.txt", "--wire-log=wire.txt", "--night", "--telemetry", "pass.csv"});
  // Asserted rather than expected, so a failed parse is reported once instead of as a row of wrong
  // options.
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.options.port, "tcp://10.0.0.5:4030");
  EXPECT_EQ(line.options.camera, "videotestsrc pattern=ball");
  EXPECT_EQ(line.options.pathFile, "/tmp/pass.txt");
  EXPECT_EQ(line.options.wireLog, "wire.txt");
  EXPECT_EQ(line.options.telemetry, "pass.csv");
  EXPECT_FALSE(line.options.simulate);
  // Not among the arguments, so this is the default surviving a parse that sets many other
  // options.
  EXPECT_EQ(line.options.paramFile, "Param10f.txt");
  EXPECT_TRUE(line.night);
}

TEST(CommandLine, TheUsageListsEveryKeyOfTheWindow) {
  const std::string usage = UsageText();
  // The search text starts with a line break and two spaces and ends with a space, so a key counts
  // only when it heads a line of the list; the same letter inside a description does not match.
  for (char key : {AutoKey, StopKey, AcquireKey, NightKey, 'q'})
    EXPECT_NE(usage.find("\n  " + KeyName(key) + " "), std::string::npos) << key;
  EXPECT_NE(usage.find("arrow keys"), std::string::npos);
  // Digits, '-' and the brackets and braces are typed or taken elsewhere.
  for (char key : {AutoKey, StopKey, AcquireKey, NightKey})
    EXPECT_EQ(std::string("0123456789-[]{}").find(key), std::string::npos) << key;
}

// The simulation brings its own mount; a port given with it would be silently unused.
TEST(CommandLine, SimulationTakesNoPort) {
  EXPECT_TRUE(ParseCommandLine({"--simulate"}).options.simulate);
  EXPECT_EQ(ParseCommandLine({"--simulate-altaz"}).options.simulatedMount, 'A');
  // One row has the port after the simulation in two arguments, the other has it before in the
  // joined form, so the conflict must be found whatever the order or the spelling.
  for (const auto& arguments : {std::vector<std::string>{"--simulate", "--port", "/dev/ttyUSB0"},
                                std::vector<std::string>{"--port=/dev/ttyUSB0", "--simulate-altaz"}}) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_NE(line.error.find("--simulate"), std::string::npos) << line.error;
    EXPECT_NE(line.error.find("--port"), std::string::npos) << line.error;
  }
}

TEST(CommandLine, DefaultsToTheWorkingDirectoryFiles) {
  const CommandLine line = ParseCommandLine({});
  EXPECT_EQ(line.options.pathFile, "satpath.txt");
  EXPECT_EQ(line.options.port, "");
  EXPECT_FALSE(line.showHelp);
  EXPECT_FALSE(line.night);
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
  // The option is the last argument, so there is nothing left to take as its value.
  EXPECT_EQ(ParseCommandLine({"--port"}).error, "--port needs a value");
  EXPECT_EQ(ParseCommandLine({"--fast"}).error, "unknown option '--fast'");
  EXPECT_TRUE(ParseCommandLine({"--help"}).showHelp);
  EXPECT_TRUE(ParseCommandLine({"--version"}).showVersion);
}

TEST(CommandLine, WorksInTheDataFolderOnlyWhenAsked) {
  // The optional keeps "not asked for" apart from a folder that was given, so callers must test
  // has_value before they use it. Unlike "--port", the bare option is accepted without a value.
  EXPECT_FALSE(ParseCommandLine({}).dataFolder.has_value());
  EXPECT_EQ(ParseCommandLine({"--data-folder"}).dataFolder, "");
  EXPECT_EQ(ParseCommandLine({"--data-folder=/srv/orvane", "--simulate"}).dataFolder, "/srv/orvane");
  // One letter more than a known name: matching by prefix would accept it.
  EXPECT_EQ(ParseCommandLine({"--data-folders"}).error, "unknown option '--data-folders'");
}

TEST(CommandLine, TakesElementsWithASatelliteAndASite) {
  // The site begins with a minus sign and must still be taken as the value of "--site", not as
  // another option.
  const CommandLine line =
      ParseCommandLine({"--tle", "stations.txt", "--satellite=ISS (ZARYA)", "--site", "-33.9,18.4,30"});
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.options.tleFile, "stations.txt");
  EXPECT_EQ(line.options.satellite, "ISS (ZARYA)");
  EXPECT_EQ(line.options.site, "-33.9,18.4,30");
}

TEST(CommandLine, PredictionOptionsThatDoNotMakeAWholeAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // The first four rows each lack a partner option, the next three have a site that cannot be
  // read, and the last mixes elements with the simulation. In the "--site --simulate" row the
  // argument after "--site" is its value even though it looks like an option, so the complaint is
  // about the site.
  const Case cases[] = {
      {{"--tle", "a.tle", "--satellite", "25544"},
       "--tle needs --site LAT,LON[,HEIGHT_M]: where you observe from (degrees, east positive)"},
      {{"--tle", "a.tle", "--site", "52,0"},
       "--tle needs --satellite NAME|NUMBER: which satellite of the file to follow"},
      {{"--satellite", "25544"}, "--satellite needs --tle FILE: the element sets to find it in"},
      {{"--site", "52,0"}, "--site needs --tle FILE: the elements of the satellite to predict"},
      {{"--tle", "a.tle", "--satellite", "25544", "--site", "52"},
       "--site '52' is not LAT,LON or LAT,LON,HEIGHT_M in degrees and metres"},
      {{"--tle", "a.tle", "--satellite", "25544", "--site", "52,east"},
       "--site '52,east' is not LAT,LON or LAT,LON,HEIGHT_M in degrees and metres"},
      {{"--tle", "a.tle", "--satellite", "25544", "--site", "--simulate"},
       "--site '--simulate' is not LAT,LON or LAT,LON,HEIGHT_M in degrees and metres"},
      {{"--simulate", "--tle", "a.tle", "--satellite", "25544", "--site", "52,0"},
       "--simulate predicts from an element set of its own; leave out --tle"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.arguments).error, c.error) << c.arguments.back();
  // A latitude beyond the pole is refused with the reason the site check gives.
  const std::string beyond = ParseCommandLine({"--tle", "a.tle", "--satellite", "1", "--site", "95,0"}).error;
  // Just the start is compared, since the rest of the sentence belongs to the site check and may
  // be reworded there.
  EXPECT_TRUE(beyond.starts_with("--site 95,0: ")) << beyond;
}

}  // namespace
}  // namespace orv
