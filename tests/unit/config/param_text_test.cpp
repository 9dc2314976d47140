/*
 * Checks how parameter text is read and written: a value is cut out of a line, a whole number is
 * parsed from such a value, and a tracker state is printed as lines. The two reading steps are
 * tested apart, each from its own table, and the cut keeps leading blanks because the number
 * parser accepts them.
 */
#include "config/param_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orv {
namespace {

struct MemoIntegerCase {
  std::string text;
  // Empty means the text must be refused, which keeps a refusal distinct from a parsed 0.
  std::optional<std::int32_t> expected;
};

class ParseMemoIntegerTest : public ::testing::TestWithParam<MemoIntegerCase> {};

TEST_P(ParseMemoIntegerTest, ReadsLeadingBlanksSignAndDigitsOnly) {
  EXPECT_EQ(ParseMemoInteger(GetParam().text), GetParam().expected) << "'" << GetParam().text << "'";
}

// Only spaces count as blanks, so a tab is refused, and so is anything after the last digit. The
// range is lopsided: 2147483648 is one too many, while -2147483648 still fits.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMemoIntegerTest,
    ::testing::Values(MemoIntegerCase{"     120", 120}, MemoIntegerCase{"-7", -7}, MemoIntegerCase{" +3", 3},
                      MemoIntegerCase{"120 ", std::nullopt}, MemoIntegerCase{"", std::nullopt},
                      MemoIntegerCase{"   ", std::nullopt}, MemoIntegerCase{"abc", std::nullopt},
                      MemoIntegerCase{" - 5", std::nullopt}, MemoIntegerCase{"\t5", std::nullopt},
                      MemoIntegerCase{"2147483647", INT32_MAX}, MemoIntegerCase{"2147483648", std::nullopt},
                      MemoIntegerCase{"-2147483648", INT32_MIN},
                      MemoIntegerCase{"99999999999999999999", std::nullopt}));

struct MemoValueCase {
  std::string line;
  std::string expected;
};

class MemoValueTextTest : public ::testing::TestWithParam<MemoValueCase> {};

TEST_P(MemoValueTextTest, TakesUpToTwentyCharactersAfterTheFirstEquals) {
  EXPECT_EQ(MemoValueText(GetParam().line), GetParam().expected);
}

// Without an equals sign the line itself is the value, still cut at 20 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, MemoValueTextTest,
    ::testing::Values(MemoValueCase{"RefDec    =     120", "     120"}, MemoValueCase{"a=b=c", "b=c"},
                      MemoValueCase{"250", "250"},
                      MemoValueCase{"no equals sign on this line", "no equals sign on th"},
                      MemoValueCase{"x=123456789012345678901234", "12345678901234567890"},
                      MemoValueCase{"ends with =", ""}, MemoValueCase{"", ""}));

TEST(FormatParamFileTest, WritesPlainDecimalsEachEndedByCrLf) {
  TrackerState state;
  // RefDec, RefRA and TimeZone fill the first three lines and VSign the tenth; fields left alone
  // print as 0.
  state.RefDec = -12;
  state.RefRA = 0;
  state.TimeZone = 10;
  state.VSign = INT32_MIN;
  EXPECT_EQ(FormatParamFile(state), "-12\r\n0\r\n10\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n-2147483648\r\n");
}

}  // namespace
}  // namespace orv
