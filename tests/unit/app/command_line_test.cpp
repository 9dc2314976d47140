#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/operator_keys.h"

namespace orv {
namespace {

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  const CommandLine line =
      ParseCommandLine({"--port", "tcp://10.0.0.5:4030", "--camera=videotestsrc pattern=ball", "--path-file",
                        "/tmp/pass.txt", "--wire-log=wire.txt", "--simulate", "--night"});
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.options.port, "tcp://10.0.0.5:4030");
  EXPECT_EQ(line.options.camera, "videotestsrc pattern=ball");
  EXPECT_EQ(line.options.pathFile, "/tmp/pass.txt");
  EXPECT_EQ(line.options.wireLog, "wire.txt");
  EXPECT_TRUE(line.options.simulate);
  EXPECT_EQ(line.options.paramFile, "Param10f.txt");
  EXPECT_TRUE(line.night);
}

TEST(CommandLine, TheUsageListsEveryKeyOfTheWindow) {
  const std::string usage = UsageText();
  for (char key : {AutoKey, StopKey, AcquireKey, NightKey, 'q'})
    EXPECT_NE(usage.find("\n  " + KeyName(key) + " "), std::string::npos) << key;
  EXPECT_NE(usage.find("arrow keys"), std::string::npos);
  // Digits, '-' and the brackets and braces are typed or taken elsewhere.
  for (char key : {AutoKey, StopKey, AcquireKey, NightKey})
    EXPECT_EQ(std::string("0123456789-[]{}").find(key), std::string::npos) << key;
}

TEST(CommandLine, DefaultsToTheWorkingDirectoryFiles) {
  const CommandLine line = ParseCommandLine({});
  EXPECT_EQ(line.options.pathFile, "satpath.txt");
  EXPECT_EQ(line.options.port, "");
  EXPECT_FALSE(line.showHelp);
  EXPECT_FALSE(line.night);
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
