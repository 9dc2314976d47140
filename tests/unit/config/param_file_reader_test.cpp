/*
 * Checks ParamFileReader, which splits a parameter file's text into values, at most one a line.
 * Each call to Next() skips empty lines, takes the first run of characters on the next line that
 * has one, and ignores the rest of that line. It returns a number, a malformed text or the end of
 * the file, with the line number for error messages.
 */
#include "config/param_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orv {
namespace {

using Kind = ParamFileValue::Kind;

struct Expected {
  Kind kind;
  std::int32_t value;
  // Counted from 1, with skipped empty lines included.
  int line;
  // The characters as read, kept for malformed values too so that a message can quote them.
  std::string text;
};

struct ReaderCase {
  std::string name;
  std::string content;
  std::vector<Expected> values;  // then the file reads as ended
};

class ParamFileReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ParamFileReaderTest, ReadsValuesInTurn) {
  const ReaderCase& c = GetParam();
  ParamFileReader reader(c.content);
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    // Tells which value in the sequence failed, as the checks are the same for all of them.
    SCOPED_TRACE("value " + std::to_string(i + 1));
    const ParamFileValue got = reader.Next();
    EXPECT_EQ(got.kind, c.values[i].kind);
    EXPECT_EQ(got.value, c.values[i].value);
    EXPECT_EQ(got.line, c.values[i].line);
    EXPECT_EQ(got.text, c.values[i].text);
  }
  EXPECT_EQ(reader.Next().kind, Kind::Ended);
  // Asked twice, because a caller that wants more values than the file holds must go on getting
  // Ended.
  EXPECT_EQ(reader.Next().kind, Kind::Ended);
}

// Thirty-two zeros and then 12. Reading stops after 32 characters, so the value is 0 and the 12 is
// dropped with the rest of the line.
const std::string k33Chars = std::string(32, '0') + "12";

INSTANTIATE_TEST_SUITE_P(
    Files, ParamFileReaderTest,
    ::testing::Values(
        ReaderCase{"CrLf", "120\r\n-7\r\n", {{Kind::Number, 120, 1, "120"}, {Kind::Number, -7, 2, "-7"}}},
        ReaderCase{"BlanksAndTrailingText",
                   "   250   and a note\r\n160 x\r\n",
                   {{Kind::Number, 250, 1, "250"}, {Kind::Number, 160, 2, "160"}}},
        ReaderCase{"EmptyLinesSkipped",
                   "1\r\n\r\n   \r\n2\r\n",
                   {{Kind::Number, 1, 1, "1"}, {Kind::Number, 2, 4, "2"}}},
        ReaderCase{"LfAndNoFinalLineEnd", "1\n2", {{Kind::Number, 1, 1, "1"}, {Kind::Number, 2, 2, "2"}}},
        ReaderCase{"LoneCrEndsALine", "1 a\r2\r", {{Kind::Number, 1, 1, "1"}, {Kind::Number, 2, 2, "2"}}},
        ReaderCase{"TabsAndPlusSign", "\t+5\tx\r\n", {{Kind::Number, 5, 1, "+5"}}},
        ReaderCase{"ValueEndsAtAControlCharacter",
                   "42\x01"
                   "99\r\n7\r\n",
                   {{Kind::Number, 42, 1, "42"}, {Kind::Number, 7, 2, "7"}}},
        ReaderCase{"NotANumber", "abc\r\n", {{Kind::Malformed, 0, 1, "abc"}}},
        ReaderCase{"DigitsThenLetters",
                   "12abc 5\r\n6\r\n",
                   {{Kind::Malformed, 0, 1, "12abc"}, {Kind::Number, 6, 2, "6"}}},
        ReaderCase{"SignAlone", "-\r\n", {{Kind::Malformed, 0, 1, "-"}}},
        ReaderCase{"DoubleSign", "--5\r\n", {{Kind::Malformed, 0, 1, "--5"}}},
        ReaderCase{"Decimal", "1.5\r\n", {{Kind::Malformed, 0, 1, "1.5"}}},
        ReaderCase{"TooLargeFor32Bits", "2147483648\r\n", {{Kind::Malformed, 0, 1, "2147483648"}}},
        ReaderCase{"Smallest32Bit", "-2147483648\r\n", {{Kind::Number, INT32_MIN, 1, "-2147483648"}}},
        ReaderCase{"RunCutAt32Characters",
                   k33Chars + "\r\n9\r\n",
                   {{Kind::Number, 0, 1, std::string(32, '0')}, {Kind::Number, 9, 2, "9"}}},
        ReaderCase{"Empty", "", {}}, ReaderCase{"OnlyBlanks", "  \r\n\t\r\n", {}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orv
