#include "app/command_line.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  const CommandLine line =
      ParseCommandLine({"--port", "tcp://10.0.0.5:4030", "--camera=videotestsrc pattern=ball", "--path-file",
                        "/tmp/pass.txt", "--wire-log=wire.txt"});
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.options.port, "tcp://10.0.0.5:4030");
  EXPECT_EQ(line.options.camera, "videotestsrc pattern=ball");
  EXPECT_EQ(line.options.pathFile, "/tmp/pass.txt");
  EXPECT_EQ(line.options.wireLog, "wire.txt");
  EXPECT_FALSE(line.options.simulate);
  EXPECT_EQ(line.options.paramFile, "Param10f.txt");
}

// The simulation brings its own mount; a port given with it would be silently unused.
TEST(CommandLine, SimulationTakesNoPort) {
  EXPECT_TRUE(ParseCommandLine({"--simulate"}).options.simulate);
  EXPECT_EQ(ParseCommandLine({"--simulate-altaz"}).options.simulatedMount, 'A');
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
}

TEST(CommandLine, RefusesWhatItDoesNotKnow) {
  EXPECT_EQ(ParseCommandLine({"--port"}).error, "--port needs a value");
  EXPECT_EQ(ParseCommandLine({"--fast"}).error, "unknown option '--fast'");
  EXPECT_TRUE(ParseCommandLine({"--help"}).showHelp);
  EXPECT_TRUE(ParseCommandLine({"--version"}).showVersion);
}

TEST(CommandLine, WorksInTheDataFolderOnlyWhenAsked) {
  EXPECT_FALSE(ParseCommandLine({}).dataFolder.has_value());
  EXPECT_EQ(ParseCommandLine({"--data-folder"}).dataFolder, "");
  EXPECT_EQ(ParseCommandLine({"--data-folder=/srv/orvane", "--simulate"}).dataFolder, "/srv/orvane");
  EXPECT_EQ(ParseCommandLine({"--data-folders"}).error, "unknown option '--data-folders'");
}

}  // namespace
}  // namespace orv
