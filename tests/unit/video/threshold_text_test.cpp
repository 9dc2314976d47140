/*
 * Pins down which texts ParseThresholdText() reads as a number and which fall back to
 * kDefaultMinRatio. A table of texts drives one parameterised test, and a separate test repeats
 * two of the readings under a locale with a decimal comma.
 */
#include "video/threshold_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

namespace orv {
namespace {

struct ThresholdCase {
  std::string text;
  double minRatio;
};

// The quotes make blanks visible, so that " 2" and "2 " can be told apart in the output.
std::ostream& operator<<(std::ostream& os, const ThresholdCase& c) { return os << '"' << c.text << '"'; }

class ThresholdText : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(ThresholdText, ReadsAsMinRatio) {
  EXPECT_DOUBLE_EQ(ParseThresholdText(GetParam().text), GetParam().minRatio) << '"' << GetParam().text << '"';
}

// A text counts as a whole or not at all: "1.5.2" gives the default, not 1.5. A leading blank is
// accepted but a trailing one is not, and a lone point reads as zero while a lone sign does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, ThresholdText,
    ::testing::Values(ThresholdCase{"1.5", 1.5}, ThresholdCase{" 2", 2.0},
                      ThresholdCase{"2 ", kDefaultMinRatio}, ThresholdCase{"", kDefaultMinRatio},
                      ThresholdCase{"   ", kDefaultMinRatio}, ThresholdCase{"abc", kDefaultMinRatio},
                      ThresholdCase{"3e-1", 0.3}, ThresholdCase{"-0.5", -0.5}, ThresholdCase{"+2.5E+1", 25.0},
                      ThresholdCase{".", 0.0}, ThresholdCase{".5", 0.5}, ThresholdCase{"5.", 5.0},
                      ThresholdCase{"-", kDefaultMinRatio}, ThresholdCase{"+", kDefaultMinRatio},
                      ThresholdCase{"1,5", kDefaultMinRatio}, ThresholdCase{"1.5.2", kDefaultMinRatio},
                      ThresholdCase{"1e", kDefaultMinRatio}, ThresholdCase{"1e+", kDefaultMinRatio},
                      ThresholdCase{"e5", kDefaultMinRatio}, ThresholdCase{"inf", kDefaultMinRatio},
                      ThresholdCase{"nan", kDefaultMinRatio}, ThresholdCase{"0x10", kDefaultMinRatio},
                      ThresholdCase{"\t2", kDefaultMinRatio}, ThresholdCase{"- 2", kDefaultMinRatio},
                      // Out of a double's range: too large is no number, too small is zero.
                      ThresholdCase{"1e999", kDefaultMinRatio}, ThresholdCase{"-1e999", kDefaultMinRatio},
                      ThresholdCase{"1e-999", 0.0}, ThresholdCase{"0.0001e-400", 0.0},
                      ThresholdCase{"1e99999999999999999999", kDefaultMinRatio}));

TEST(ThresholdTextLocale, PointIsDecimalPointWhateverTheLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale() call may overwrite the text behind the pointer.
  const std::string saved = previous ? previous : "C";
  // French is tried only when German is missing. A failed call leaves the locale as it was, so the
  // skip has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  EXPECT_DOUBLE_EQ(ParseThresholdText("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(ParseThresholdText("1,5"), kDefaultMinRatio);
  // The locale belongs to the whole process, so later tests would inherit it. The EXPECT checks
  // above do not return early, so this line runs even when they fail.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace orv
