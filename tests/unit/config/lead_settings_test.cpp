/*
 * Checks how the lead, whether it is learnt, and the delivery setting are kept between runs in
 * Lead10f.txt, separately from the ten-line parameter file. SaveLeadSettings writes one keyword
 * and value a line from TrackerState, and LoadLeadSettings reads them back. A load begins from
 * defaults and applies lines in order until one cannot be read, so a bad file can still leave its
 * earlier lines in force.
 */
#include "config/lead_settings.h"

#include <gtest/gtest.h>

#include "param_fixture.h"

namespace orv {
namespace {

using testing::ParamFixture;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

class LeadSettingsTest : public ParamFixture {
 protected:
  std::filesystem::path settingsPath() const { return dir / "Lead10f.txt"; }
};

TEST_F(LeadSettingsTest, WithoutAFileTheLeadIsOneAndAHalfSecondsAndLearnt) {
  // Values other than the defaults, so that the checks show the load setting them and not merely
  // leaving them.
  state.Lead = 7;
  state.LearnLead = false;
  ASSERT_TRUE(LoadLeadSettings(ctx).ok());
  EXPECT_DOUBLE_EQ(state.Lead, 1.5);
  EXPECT_TRUE(state.LearnLead);
  EXPECT_FALSE(state.AddDelivery);
  // A missing file is not an error, and loading does not create one.
  EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST_F(LeadSettingsTest, SavedLeadComesBackInTheNextRunAndTheParametersStayTenLines) {
  WriteWholeFile(paramPath, "0\n0\n0\n1\n102\n15\n320\n240\n1\n1\n");
  state.Lead = 2.345;
  state.LearnLead = false;
  state.AddDelivery = true;
  ASSERT_TRUE(SaveLeadSettings(ctx).ok());
  EXPECT_EQ(ReadWholeFile(settingsPath()), "lead 2.345\nlearn off\ndelivery on\n");
  EXPECT_EQ(ReadWholeFile(paramPath), "0\n0\n0\n1\n102\n15\n320\n240\n1\n1\n");

  // The opposite of what was saved, so each value checked below must have come from the file.
  state.Lead = 0;
  state.LearnLead = true;
  state.AddDelivery = false;
  ASSERT_TRUE(LoadLeadSettings(ctx).ok());
  EXPECT_DOUBLE_EQ(state.Lead, 2.345);
  EXPECT_FALSE(state.LearnLead);
  EXPECT_TRUE(state.AddDelivery);
}

struct FileCase {
  const char* content;
  bool ok;
  double lead;
  bool learn;
  bool delivery = false;
};

// Adds only the parameter interface, because LeadSettingsTest already brings in the test base
// class and TestWithParam would bring in a second one.
class LeadSettingsFile : public LeadSettingsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(LeadSettingsFile, IsReadLineByLine) {
  WriteWholeFile(settingsPath(), GetParam().content);
  const Status loaded = LoadLeadSettings(ctx);
  EXPECT_EQ(loaded.ok(), GetParam().ok) << loaded.message();
  // A failed load must name the file, but the values are checked either way.
  if (!loaded.ok()) {
    EXPECT_NE(loaded.message().find("Lead10f.txt"), std::string::npos);
  }
  EXPECT_DOUBLE_EQ(state.Lead, GetParam().lead);
  EXPECT_EQ(state.LearnLead, GetParam().learn);
  EXPECT_EQ(state.AddDelivery, GetParam().delivery);
}

// Lines may come in either order and end in CR LF or LF. The lead is limited, so 99 becomes 10,
// while -0.25 is accepted. In "lead soon", the error stops the load, so the "learn off" after it
// has no effect; in "lead 2, learn maybe" the 2 stands. nan and a number without its keyword are
// refused.
INSTANTIATE_TEST_SUITE_P(Contents, LeadSettingsFile,
                         ::testing::Values(FileCase{"lead 0.8\r\nlearn off\r\n", true, 0.8, false},
                                           FileCase{"learn on\nlead -0.25\n", true, -0.25, true},
                                           FileCase{"lead 99\n", true, 10.0, true},  // kept within bounds
                                           FileCase{"lead soon\nlearn off\n", false, 1.5, true},
                                           FileCase{"lead 2\nlearn maybe\n", false, 2.0, true},
                                           FileCase{"lead nan\n", false, 1.5, true},
                                           FileCase{"1.7\n", false, 1.5, true},
                                           FileCase{"delivery on\nlead 0.3\n", true, 0.3, true, true},
                                           FileCase{"lead 0.3\ndelivery soon\n", false, 0.3, true}));

TEST_F(LeadSettingsTest, AFailedSaveSaysWhy) {
  // The settings file is placed by way of the parameter file's path, so making that path
  // unwritable makes this save fail as well.
  options.paramFile = UnwritablePath();
  const Status saved = SaveLeadSettings(ctx);
  ASSERT_FALSE(saved.ok());
  EXPECT_FALSE(saved.message().empty());
}

}  // namespace
}  // namespace orv
