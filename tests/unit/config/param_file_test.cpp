/*
 * Checks loading and saving the ten-line parameter file. LoadParams reads the values by position
 * into TrackerState, puts defaults in place of values that would break later arithmetic, and
 * passes the focal length through the slider; with no file it writes one from the defaults.
 * SaveParams takes the focal length back from the slider and replaces the file whole. The later
 * tests cover what may be overwritten: a failed save must leave the old file as it was, and links,
 * modes and neighbouring files are respected.
 */
#include "config/param_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "param_fixture.h"

namespace orv {
namespace {

using ::testing::HasSubstr;
using testing::ParamFixture;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// One value a line, in the order RefDec, RefRA, TimeZone, ComPort, FocalLength, TargetFps,
// PixelsX, PixelsY, HSign, VSign.
const std::string kDefaultFile = "120\r\n160\r\n-7\r\n1\r\n102\r\n15\r\n320\r\n240\r\n0\r\n0\r\n";

// Ten lines of a file with `focal` on the focal-length line.
std::string FileWithFocalLength(std::int32_t focal) {
  return "120\r\n160\r\n-7\r\n1\r\n" + std::to_string(focal) + "\r\n15\r\n320\r\n240\r\n0\r\n0\r\n";
}

using ParamFileTest = ParamFixture;

TEST_F(ParamFileTest, NoFileWritesTheDefaultsAndLeavesTheSliderAlone) {
  // Not the default, so the 0 checked below shows that the load resets it.
  state.HSign = 5;
  ASSERT_TRUE(LoadParams(ctx).ok());
  EXPECT_EQ(ReadWholeFile(paramPath), kDefaultFile);
  EXPECT_EQ(display.slider, 4625);
  // The slider already stands at the default focal length, and no change event may be raised for
  // it.
  EXPECT_EQ(sliderChanges, 0);
  EXPECT_EQ(display.caption(Control::Label10), "FL = 102 mm");
  EXPECT_EQ(state.RefDec, 120);
  EXPECT_EQ(state.HSign, 0);
  EXPECT_EQ(state.FocalLength, 102);
}

TEST_F(ParamFileTest, SkipsBlanksTrailingTextAndEmptyLinesAndReadsMissingValuesAsZero) {
  // Eight values with an empty line among them, so HSign and VSign are missing. Zero is valid for
  // those two, so nothing is reported; a missing focal length or frame rate is refused as 0
  // instead.
  WriteWholeFile(paramPath, "   250   boresight row\r\n161\r\n\r\n-5\r\n2\r\n102\r\n30\r\n640\r\n480\r\n");
  state.HSign = 9;
  state.VSign = 9;
  ASSERT_TRUE(LoadParams(ctx).ok());
  EXPECT_EQ(state.RefDec, 250);
  EXPECT_EQ(state.RefRA, 161);
  EXPECT_EQ(state.TimeZone, -5);
  EXPECT_EQ(state.ComPort, 2);
  EXPECT_EQ(state.FocalLength, 102);
  EXPECT_EQ(state.TargetFps, 30);
  EXPECT_EQ(state.PixelsX, 640);
  EXPECT_EQ(state.PixelsY, 480);
  EXPECT_EQ(state.HSign, 0);
  EXPECT_EQ(state.VSign, 0);
  EXPECT_TRUE(display.statusHistory.empty());
}

TEST_F(ParamFileTest, ReadingDoesNotRewriteTheFile) {
  // The note and the bare LF line ends would both be lost if loading wrote the values back.
  const std::string content = "  250 note\n160\n-7\n1\n102\n15\n320\n240\n0\n0\n";
  WriteWholeFile(paramPath, content);
  ASSERT_TRUE(LoadParams(ctx).ok());
  EXPECT_EQ(ReadWholeFile(paramPath), content);
}

struct SliderCase {
  // The value in the file, which need not be one the slider can show.
  std::int32_t fileValue;
  int position;
  std::int32_t focalLength;
};

class SliderRoundTripTest : public ParamFixture, public ::testing::WithParamInterface<SliderCase> {};

// The focal length in use is the one the slider's whole-number position stands for, so it can
// differ from the file's.
TEST_P(SliderRoundTripTest, FocalLengthGoesThroughTheSlider) {
  const SliderCase& c = GetParam();
  WriteWholeFile(paramPath, FileWithFocalLength(c.fileValue));
  ASSERT_TRUE(LoadParams(ctx).ok());
  EXPECT_EQ(display.slider, c.position);
  EXPECT_EQ(state.FocalLength, c.focalLength);
  EXPECT_EQ(display.caption(Control::Label10), "FL = " + std::to_string(c.focalLength) + " mm");
}

// Positions fit 1000 times the natural logarithm, limited to 3000 to 10400. For 10 mm that gives
// about 2303, raised to 3000, which stands for 20 mm; 40000 mm gives about 10597, lowered to
// 10400, which stands for 32860 mm.
INSTANTIATE_TEST_SUITE_P(FocalLengths, SliderRoundTripTest,
                         ::testing::Values(SliderCase{102, 4625, 102}, SliderCase{2000, 7601, 2000},
                                           SliderCase{10000, 9210, 9997}, SliderCase{10, 3000, 20},
                                           SliderCase{40000, 10400, 32860}, SliderCase{1, 3000, 20},
                                           SliderCase{INT32_MAX, 10400, 32860}));

TEST_F(ParamFileTest, MalformedValueEndsTheLoadNamingFileLineAndText) {
  WriteWholeFile(paramPath, "250\r\n161\r\nabc\r\n2\r\n2000\r\n");
  const Status loaded = LoadParams(ctx);
  ASSERT_FALSE(loaded.ok());
  EXPECT_THAT(loaded.message(), HasSubstr("Param10f.txt line 3: 'abc' is not a whole number"));
  EXPECT_EQ(state.RefDec, 250);
  EXPECT_EQ(state.RefRA, 161);
  // Parameters from the bad line onwards read as 0, not as their defaults of -7 and 1.
  EXPECT_EQ(state.TimeZone, 0);
  EXPECT_EQ(state.ComPort, 0);
  EXPECT_EQ(sliderChanges, 0);
  // A file with an error is left for the operator to correct.
  EXPECT_EQ(ReadWholeFile(paramPath), "250\r\n161\r\nabc\r\n2\r\n2000\r\n");
}

// A load that stops part-way must still leave nothing for the frame cycle or the
// slider to divide by zero or take the logarithm of.
TEST_F(ParamFileTest, MalformedValueLeavesTheDivisorsUsable) {
  WriteWholeFile(paramPath, "1\r\n1\r\n1\r\n1\r\n100\r\nfifteen\r\n");
  ASSERT_FALSE(LoadParams(ctx).ok());
  EXPECT_EQ(state.FocalLength, 100);
  // Unlike TimeZone above, these fall back to their defaults when the load stops before reaching
  // them.
  EXPECT_EQ(state.TargetFps, 15);
  EXPECT_EQ(state.PixelsX, 320);
  EXPECT_EQ(state.PixelsY, 240);
  EXPECT_EQ(state.HSign, 0);
}

struct RefusedCase {
  std::string name;
  std::string content;
  // Selects the field to check, so one body serves the different parameters.
  std::int32_t TrackerState::*param;
  std::int32_t expected;
  std::string status;
};

class RefusedValueTest : public ParamFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedValueTest, DefaultTakesItsPlaceAndTheStatusLineSaysWhy) {
  const RefusedCase& c = GetParam();
  WriteWholeFile(paramPath, c.content);
  // A readable number outside its limits does not fail the load, unlike text that is no number.
  ASSERT_TRUE(LoadParams(ctx).ok());
  EXPECT_EQ(state.*c.param, c.expected);
  ASSERT_FALSE(display.statusHistory.empty());
  EXPECT_THAT(display.statusHistory.front(), HasSubstr(c.status));
}

// A refused value is named by its line. One missing from a short file has no line, so the message
// says the file ends before it, and its 0 is then refused like a written one: four lines leave
// FocalLength at 102.
INSTANTIATE_TEST_SUITE_P(
    Limits, RefusedValueTest,
    ::testing::Values(
        RefusedCase{"TargetFpsZero", "1\n1\n1\n1\n102\n0\n320\n240\n0\n0\n", &TrackerState::TargetFps, 15,
                    "Param10f.txt line 6: TargetFps 0 is not allowed (at least 1); 15 used instead"},
        RefusedCase{"FocalLengthZero", "1\n1\n1\n1\n0\n15\n320\n240\n0\n0\n", &TrackerState::FocalLength, 102,
                    "Param10f.txt line 5: FocalLength 0 is not allowed"},
        RefusedCase{"FocalLengthNegative", "1\n1\n1\n1\n-50\n15\n320\n240\n0\n0\n",
                    &TrackerState::FocalLength, 102, "FocalLength -50"},
        RefusedCase{"PixelsXTooWide", "1\n1\n1\n1\n102\n15\n9000\n240\n0\n0\n", &TrackerState::PixelsX, 320,
                    "Param10f.txt line 7: PixelsX 9000 is not allowed (1 to 8192); 320 used instead"},
        RefusedCase{"PixelsYZero", "1\n1\n1\n1\n102\n15\n320\n0\n0\n0\n", &TrackerState::PixelsY, 240,
                    "Param10f.txt line 8: PixelsY 0"},
        RefusedCase{"ShortFileEndsBeforeFocalLength", "1\n1\n1\n1\n", &TrackerState::FocalLength, 102,
                    "Param10f.txt ends before FocalLength: FocalLength 0 is not allowed"},
        RefusedCase{"ShortFileEndsBeforeTargetFps", "1\n1\n1\n1\n102\n", &TrackerState::TargetFps, 15,
                    "ends before TargetFps"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(ParamFileTest, RefusedFocalLengthKeepsTheSliderAtTheDefault) {
  // The refused 0 must be replaced before it reaches the slider, which could not take its
  // logarithm.
  WriteWholeFile(paramPath, "1\n1\n1\n1\n0\n15\n320\n240\n0\n0\n");
  ASSERT_TRUE(LoadParams(ctx).ok());
  EXPECT_EQ(display.slider, 4625);
  EXPECT_EQ(display.caption(Control::Label10), "FL = 102 mm");
}

TEST_F(ParamFileTest, NoFileInAnUnwritableFolderIsAnErrorNamingTheFile) {
  options.paramFile = UnwritablePath();
  const Status loaded = LoadParams(ctx);
  ASSERT_FALSE(loaded.ok());
  EXPECT_THAT(loaded.message(), HasSubstr(options.paramFile + " could not be written"));
  // The defaults are in force even though they could not be written.
  EXPECT_EQ(state.TargetFps, 15);
}

// Something that exists but cannot be read may still hold the operator's settings: the
// defaults are used, and nothing is written over it.
TEST_F(ParamFileTest, UnreadableFileIsLeftAloneAndTheDefaultsAreUsed) {
  std::filesystem::create_directory(paramPath);
  // Puts something in the folder that would be lost if it were removed to make way for a file.
  WriteWholeFile(paramPath / "keep", "x");
  ASSERT_TRUE(LoadParams(ctx).ok());
  EXPECT_EQ(state.TargetFps, 15);
  EXPECT_EQ(state.PixelsX, 320);
  EXPECT_TRUE(std::filesystem::is_directory(paramPath));
  ASSERT_FALSE(display.statusHistory.empty());
  EXPECT_THAT(display.statusHistory.back(), HasSubstr("could not be read"));
}

TEST_F(ParamFileTest, SaveReplacesTheWholeOldFileAndTakesTheFocalLengthFromTheSlider) {
  // About a thousand bytes, far longer than the new content, so writing over it without replacing
  // it would leave a tail.
  WriteWholeFile(paramPath, std::string(500, '9') + "\r\n" + std::string(500, '8') + "\r\n");
  SetDefaultParams(state);
  // Moved without updating the state, which still holds the default 102; the save has to ask the
  // slider.
  display.slider = 7601;
  ASSERT_TRUE(SaveParams(ctx).ok());
  EXPECT_EQ(state.FocalLength, 2000);
  EXPECT_EQ(ReadWholeFile(paramPath), FileWithFocalLength(2000));
}

TEST_F(ParamFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryBehind) {
  // A folder in the file's place cannot be replaced by a file.
  std::filesystem::create_directory(paramPath);
  WriteWholeFile(paramPath / "keep", "old");
  SetDefaultParams(state);
  const Status saved = SaveParams(ctx);
  ASSERT_FALSE(saved.ok());
  EXPECT_THAT(saved.message(), HasSubstr(options.paramFile + " could not be written"));
  EXPECT_EQ(ReadWholeFile(paramPath / "keep"), "old");
  // The folder itself should be the only entry; a second one would be a temporary file left by the
  // failed save.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 1);
}

// What stands at the parameter file's path, or beside it, decides where the save may go.
// Files named "keep" hold "keep" and must still hold it afterwards.
struct SaveCase {
  const char* name;
  // Sets up the folder before the save; a plain function pointer is enough, as the lambdas capture
  // nothing.
  void (*arrange)(const std::filesystem::path& dir);
  const char* written;  // the file, under the folder, that ends up holding the parameters
  // 0 means that no file should be there, so neither mode nor content is checked.
  mode_t mode;          // its mode afterwards
  const char* refusal;  // empty when the save goes through, else part of its error
};

void Keep(const std::filesystem::path& path) { WriteWholeFile(path, "keep"); }

void OldFile(const std::filesystem::path& path, mode_t mode) {
  WriteWholeFile(path, "old\r\n");
  // Done after writing, because a file made read-only first could not be filled. Setting the mode
  // directly also avoids the process's mask.
  std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
}

// Under mask 027 a new file's 0666 becomes 0640. An old 0604 has to stay 0604, although the mask
// would cut it to 0600, so the save must carry the mode over. Links are followed to an existing
// file, which is the one updated, and refused when they lead nowhere.
const SaveCase kSaveCases[] = {
    // The process's mask is 027 throughout.
    {"NewFile", [](const std::filesystem::path&) {}, "Param10f.txt", 0640, ""},
    {"KeepsItsMode", [](const std::filesystem::path& dir) { OldFile(dir / "Param10f.txt", 0604); },
     "Param10f.txt", 0604, ""},
    {"ReadOnlyIsLeftAlone", [](const std::filesystem::path& dir) { OldFile(dir / "Param10f.txt", 0444); },
     "Param10f.txt", 0444, "is read-only (mode 0444), so it was left as it is"},
    {"LinkIsSavedThroughToItsFile",
     [](const std::filesystem::path& dir) {
       std::filesystem::create_directory(dir / "elsewhere");
       OldFile(dir / "elsewhere" / "params.txt", 0600);
       // The target is relative, so it is resolved from the folder that holds the link, not from
       // the working folder.
       std::filesystem::create_symlink("elsewhere/params.txt", dir / "Param10f.txt");
     },
     "elsewhere/params.txt", 0600, ""},
    {"LinkToNothingIsRefused",
     [](const std::filesystem::path& dir) {
       std::filesystem::create_symlink("missing.txt", dir / "Param10f.txt");
     },
     "missing.txt", 0, "is a symbolic link that leads to no file"},
    // Links planted under temporary names of the kind a save might pick lead nowhere.
    {"PlantedTemporaryIsNotFollowed",
     [](const std::filesystem::path& dir) {
       Keep(dir / "keep");
       // One name contains this process's number, since a save might build its temporary name from
       // it. Writing through one of these links would change the contents of "keep".
       const std::string names[] = {"Param10f.txt.tmp", "Param10f.txt." + std::to_string(::getpid()) + ".tmp",
                                    "Param10f.txt~"};
       for (const std::string& name : names) {
         std::filesystem::create_symlink(dir / "keep", dir / name);
       }
     },
     "Param10f.txt", 0640, ""},
};

class SaveTargetTest : public ParamFixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTargetTest, SaveGoesOnlyWhereTheParameterFileIsAndKeepsItsMode) {
  const SaveCase& c = GetParam();
  // The mask belongs to the whole process. It is put back straight after the save, before an
  // ASSERT can leave the test early.
  const mode_t mask = ::umask(027);
  c.arrange(dir);
  SetDefaultParams(state);
  const Status saved = SaveParams(ctx);
  ::umask(mask);

  const std::filesystem::path written = dir / c.written;
  // An empty refusal text marks the cases where the save is expected to succeed.
  if (*c.refusal == '\0') {
    ASSERT_TRUE(saved.ok()) << saved.message();
    EXPECT_EQ(ReadWholeFile(written), kDefaultFile);
  } else {
    ASSERT_FALSE(saved.ok());
    EXPECT_THAT(saved.message(), HasSubstr(c.refusal));
    EXPECT_THAT(saved.message(), HasSubstr("the file is unchanged"));
  }
  if (c.mode != 0) {
    // Looks at the file named in the case, so for a link it is the target's mode that counts.
    EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(written).permissions()), c.mode);
    if (*c.refusal != '\0') {
      EXPECT_EQ(ReadWholeFile(written), "old\r\n");
    }
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    // The planted links carry temporary names themselves and must be passed over, or the check for
    // leftovers would report them.
    if (entry.is_symlink()) continue;
    const std::string name = entry.path().filename().string();
    if (name == "keep") {
      EXPECT_EQ(ReadWholeFile(entry.path()), "keep");
    }
    // Holds for refused saves as well as successful ones.
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveTargetTest, ::testing::ValuesIn(kSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv
