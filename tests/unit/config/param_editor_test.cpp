/*
 * Checks editing the parameters as text in the memo box. BeginParamEdit lists the values in force,
 * and EndParamEdit reads the lines back by position, stores the usable values in TrackerState,
 * passes the focal length through the slider and writes the parameter file. A value that cannot be
 * used is reported on the status line and replaced by the previous one, without failing the save.
 * EditingParams marks the editor as open; it is cleared only once the file has been written.
 */
#include "config/param_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/param_file.h"
#include "param_fixture.h"

namespace orv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ReadWholeFile;

// Ten parameters in the file's order, then two lines that hold a single blank, twelve in all.
const std::vector<std::string> kDefaultList = {
    "RefDec    =     120",
    "RefRA     =     160",
    "TimeZone  =     -7",
    "ComPort   =     1",
    "Focal L   =     102",
    "FrameRate =     15",
    "Pixels X  =     320",
    "Pixels Y  =     240",
    "HSign     =     0",
    "VSign     =     0",
    " ",
    " ",
};

class ParamEditorTest : public testing::ParamFixture {
 protected:
  ParamEditorTest() {
    SetDefaultParams(state);
    // The frame period is derived from the rate, so it is set to match the defaults before a test
    // starts.
    state.FrameTicks = state.CounterFreq / state.TargetFps;
  }

  // Opens the editor, puts `text` on memo line `line` (1-based) and saves.
  Status EditLine(std::size_t line, const std::string& text) {
    BeginParamEdit(ctx);
    // at() throws if the editor did not open and the memo is empty, instead of writing outside it.
    display.memo.at(line - 1) = text;
    return EndParamEdit(ctx);
  }
};

TEST_F(ParamEditorTest, EditParamsListsTheParametersOneALine) {
  BeginParamEdit(ctx);
  EXPECT_EQ(display.memo, kDefaultList);
  EXPECT_TRUE(state.EditingParams);
}

// The editor opens only in idle mode; a click during a pass leaves both the memo and the flag
// alone.
TEST_F(ParamEditorTest, EditParamsOutsideIdleDoesNothing) {
  state.Mode = ModePassTracking;
  BeginParamEdit(ctx);
  EXPECT_TRUE(display.memo.empty());
  EXPECT_FALSE(state.EditingParams);
}

TEST_F(ParamEditorTest, EditParamsTwiceListsTheValuesInForceAndAppendsTwelveBlankLines) {
  BeginParamEdit(ctx);
  display.memo[0] = "RefDec    =     999";
  BeginParamEdit(ctx);
  // The second listing overwrites the first twelve lines, dropping the typed 999, and leaves
  // twelve more that hold a blank.
  ASSERT_EQ(display.memo.size(), 24u);
  EXPECT_EQ(std::vector<std::string>(display.memo.begin(), display.memo.begin() + 12), kDefaultList);
  EXPECT_EQ(std::vector<std::string>(display.memo.begin() + 12, display.memo.end()),
            std::vector<std::string>(12, " "));
}

TEST_F(ParamEditorTest, NewFocalLengthMovesTheSliderAndIsSaved) {
  ASSERT_TRUE(EditLine(5, "Focal L   =     2000").ok());
  EXPECT_EQ(state.FocalLength, 2000);
  // The numbers fit a slider position of 1000 times the natural logarithm of the focal length: ln
  // 2000 is about 7.601, giving 7601.
  EXPECT_EQ(display.slider, 7601);
  EXPECT_EQ(display.caption(Control::Label10), "FL = 2000 mm");
  EXPECT_EQ(ReadWholeFile(paramPath), "120\r\n160\r\n-7\r\n1\r\n2000\r\n15\r\n320\r\n240\r\n0\r\n0\r\n");
  EXPECT_TRUE(display.memo.empty());
  EXPECT_FALSE(state.EditingParams);
}

TEST_F(ParamEditorTest, SavedFocalLengthIsTheSlidersNotTheTypedOne) {
  ASSERT_TRUE(EditLine(5, "Focal L   =     10000").ok());
  // The slider holds whole positions. 10000 mm lands on 9210, and the exponential of 9.210 is
  // about 9997, which is what is stored and saved.
  EXPECT_EQ(state.FocalLength, 9997);
  EXPECT_THAT(ReadWholeFile(paramPath), HasSubstr("\r\n9997\r\n"));
}

TEST_F(ParamEditorTest, NewFrameRateTakesEffectAtOnce) {
  ASSERT_TRUE(EditLine(6, "FrameRate =     30").ok());
  EXPECT_EQ(state.TargetFps, 30);
  // The period has to be worked out again on saving, or the old rate would stay in force until a
  // restart.
  EXPECT_EQ(state.FrameTicks, FakeClock::kFrequency / 30);
}

struct MemoLineCase {
  std::string name;
  std::string line;
  std::int32_t refDec;
  std::string status;  // empty: nothing is said
};

// The test base class comes from ParamEditorTest, so only the parameter interface is added.
class MemoLineTest : public ParamEditorTest, public ::testing::WithParamInterface<MemoLineCase> {};

TEST_P(MemoLineTest, ValueIsReadFromTheTextAfterTheEqualsSign) {
  // The save succeeds even when the value is refused; the refusal shows only in the messages.
  ASSERT_TRUE(EditLine(1, GetParam().line).ok());
  EXPECT_EQ(state.RefDec, GetParam().refDec);
  if (GetParam().status.empty()) {
    EXPECT_TRUE(display.statusHistory.empty());
  } else {
    EXPECT_THAT(display.statusHistory, ElementsAre(GetParam().status));
    EXPECT_THAT(display.logLines, ElementsAre(GetParam().status));
  }
}

// Blanks before the number are skipped, but one after it makes the value unreadable, as a decimal
// point does. The label is not checked, so "Row= -3" sets RefDec to -3, and a line without an
// equals sign is read whole.
INSTANTIATE_TEST_SUITE_P(
    Lines, MemoLineTest,
    ::testing::Values(MemoLineCase{"Typed", "RefDec    =     250", 250, ""},
                      MemoLineCase{"BlankAfterTheValue", "RefDec    =     250 ", 120,
                                   "Memo line 1 (RefDec): '250 ' is not a number; 120 kept"},
                      MemoLineCase{"NotANumber", "RefDec    =     abc", 120,
                                   "Memo line 1 (RefDec): 'abc' is not a number; 120 kept"},
                      MemoLineCase{"DecimalPoint", "RefDec    =     12.5", 120,
                                   "Memo line 1 (RefDec): '12.5' is not a number; 120 kept"},
                      MemoLineCase{"LabelRenamed", "Row= -3", -3, ""},
                      MemoLineCase{"NoEqualsSign", "  77", 77, ""},
                      MemoLineCase{"Empty", "", 120, "Memo line 1 (RefDec): '' is not a number; 120 kept"}),
    [](const ::testing::TestParamInfo<MemoLineCase>& info) { return info.param.name; });

TEST_F(ParamEditorTest, LinesAreMatchedByPositionNotByLabel) {
  BeginParamEdit(ctx);
  // Every line moves up one place, so each parameter takes its neighbour's value: RefDec gets 160
  // from the RefRA line, and TargetFps gets 320 from the Pixels X line.
  display.memo.erase(display.memo.begin());
  ASSERT_TRUE(EndParamEdit(ctx).ok());
  EXPECT_EQ(state.RefDec, 160);
  EXPECT_EQ(state.RefRA, -7);
  EXPECT_EQ(state.TimeZone, 1);
  EXPECT_EQ(state.ComPort, 102);
  EXPECT_EQ(state.FocalLength, 20);  // 15 mm is below the slider's range
  EXPECT_EQ(state.TargetFps, 320);
  EXPECT_EQ(state.PixelsX, 240);
  EXPECT_EQ(state.PixelsY, 240);  // 0 refused, the previous value kept
  EXPECT_EQ(state.HSign, 0);
  EXPECT_EQ(state.VSign, 0);
}

TEST_F(ParamEditorTest, ShortMemoKeepsTheValuesOfTheMissingLinesAndSaysWhich) {
  // Values other than the default 0, so that keeping them can be told from resetting them.
  state.HSign = 50;
  state.VSign = -50;
  BeginParamEdit(ctx);
  display.memo.resize(8);
  ASSERT_TRUE(EndParamEdit(ctx).ok());
  EXPECT_EQ(state.HSign, 50);
  EXPECT_EQ(state.VSign, -50);
  EXPECT_THAT(
      display.statusHistory,
      ElementsAre("Memo line 9 (HSign) is missing; 50 kept. Memo line 10 (VSign) is missing; -50 kept"));
}

struct RefusedEditCase {
  std::string name;
  std::size_t line;
  std::string text;
  // Points to the field under test, so one test body serves different parameters.
  std::int32_t TrackerState::*param;
  std::int32_t previous;
  std::int32_t expected;
  std::string status;
};

class RefusedEditTest : public ParamEditorTest, public ::testing::WithParamInterface<RefusedEditCase> {};

TEST_P(RefusedEditTest, UnusableValueKeepsThePreviousOne) {
  const RefusedEditCase& c = GetParam();
  // Set before the editor opens, so that this is the value a refusal falls back on.
  state.*c.param = c.previous;
  ASSERT_TRUE(EditLine(c.line, c.text).ok());
  EXPECT_EQ(state.*c.param, c.expected);
  // A zero rate that got through would leave no valid frame period, so this is checked whichever
  // parameter was refused.
  EXPECT_GT(state.FrameTicks, 0);
  ASSERT_FALSE(display.statusHistory.empty());
  EXPECT_THAT(display.statusHistory.back(), HasSubstr(c.status));
}

// A refused value gives way to the previous one, and if that is unusable too, to the default: with
// 0 typed over 0, the rate becomes 15. The expected texts can be shorter than the message because
// they are searched for within it.
INSTANTIATE_TEST_SUITE_P(
    Limits, RefusedEditTest,
    ::testing::Values(RefusedEditCase{"FrameRateZero", 6, "FrameRate =     0", &TrackerState::TargetFps, 25,
                                      25, "Memo line 6: TargetFps 0 is not allowed (at least 1); 25 kept"},
                      RefusedEditCase{"FrameRateNotANumber", 6, "FrameRate =     fast",
                                      &TrackerState::TargetFps, 25, 25,
                                      "Memo line 6 (TargetFps): 'fast' is not a number; 25 kept"},
                      RefusedEditCase{"FocalLengthZero", 5, "Focal L   =     0", &TrackerState::FocalLength,
                                      102, 102, "Memo line 5: FocalLength 0 is not allowed"},
                      RefusedEditCase{"PixelsYTooTall", 8, "Pixels Y  =     10000", &TrackerState::PixelsY,
                                      240, 240, "PixelsY 10000 is not allowed (1 to 8192); 240 kept"},
                      RefusedEditCase{"PreviousAlsoUnusable", 6, "FrameRate =     0",
                                      &TrackerState::TargetFps, 0, 15,
                                      "TargetFps 0 is not allowed (at least 1); 15 used instead"}),
    [](const ::testing::TestParamInfo<RefusedEditCase>& info) { return info.param.name; });

// With the editor closed, the memo's text is not taken as parameters and no file is written.
TEST_F(ParamEditorTest, SaveParamsWhileClosedOnlyEmptiesTheMemo) {
  display.memo = {"a note"};
  ASSERT_TRUE(EndParamEdit(ctx).ok());
  EXPECT_TRUE(display.memo.empty());
  EXPECT_FALSE(std::filesystem::exists(paramPath));
}

TEST_F(ParamEditorTest, FailedWriteKeepsTheEditorOpenAndNothingIsLost) {
  // Kept so that the second save can go to a place that works.
  const std::string goodPath = options.paramFile;
  options.paramFile = UnwritablePath();
  BeginParamEdit(ctx);
  display.memo[0] = "RefDec    =     250";
  const std::vector<std::string> typed = display.memo;

  const Status saved = EndParamEdit(ctx);
  ASSERT_FALSE(saved.ok());
  EXPECT_THAT(saved.message(), HasSubstr(options.paramFile + " could not be written"));
  EXPECT_THAT(display.logLines, ElementsAre(saved.message()));
  EXPECT_TRUE(state.EditingParams);
  EXPECT_EQ(display.memo, typed);
  // The typed value is already in force although the write failed; the open editor lets the
  // operator save again without retyping.
  EXPECT_EQ(state.RefDec, 250);

  options.paramFile = goodPath;
  ASSERT_TRUE(EndParamEdit(ctx).ok());
  EXPECT_EQ(ReadWholeFile(paramPath).substr(0, 5), "250\r\n");
  EXPECT_FALSE(state.EditingParams);
}

TEST_F(ParamEditorTest, SliderMovedBeforeEditParamsIsListedAndSaved) {
  display.setSliderPosition(7601);
  ASSERT_TRUE(EditLine(1, "RefDec    =     120").ok());
  EXPECT_THAT(ReadWholeFile(paramPath), HasSubstr("\r\n2000\r\n"));
}

TEST_F(ParamEditorTest, SliderMovedWhileEditingIsUndoneBySave) {
  BeginParamEdit(ctx);
  display.setSliderPosition(7601);
  ASSERT_TRUE(EndParamEdit(ctx).ok());
  EXPECT_EQ(display.slider, 4625);
  EXPECT_EQ(state.FocalLength, 102);
  EXPECT_EQ(display.caption(Control::Label10), "FL = 102 mm");
}

}  // namespace
}  // namespace orv
