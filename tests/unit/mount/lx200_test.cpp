#include "mount/lx200.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// The wire forms of the Meade LX200 command set (Meade's published protocol), byte for
// byte; the mount's degree sign is 0xDF.
TEST(Lx200, EachBuilderGivesThePublishedWireForm) {
  const struct {
    std::string built;
    const char* wire;
  } cases[] = {
      {lx200::SetLocalTime(lx200::LocalTimeArgument((13 * 3600 + 4 * 60 + 5) / 86400.0)), ":SL 13:04:05#"},
      {lx200::SetDate(lx200::DateArgument({2026, 3, 7})), ":SC 03/07/26#"},
      {lx200::GetLatitude(), ":Gt#;"},
      {lx200::TogglePrecision(), ":U#"},
      {lx200::GetTelescopeRA(), ":GR#"},
      {lx200::GetTelescopeDec(), ":GD#"},
      {lx200::GetSiderealTime(), ":GS#"},
      {lx200::SetTarget("05:35:17",
                        "-05\xDF"
                        "23:28"),
       ":Sr 05:35:17#:Sd -05\xDF"
       "23:28#"},
      {lx200::SlewToTarget(), ":MS#"},
      {lx200::SyncOnTarget(), ":CM#"},
      {lx200::SelectStar("123"), ":LS 123#"},
      {lx200::GetObjectRA(), ":Gr#"},
      {lx200::GetObjectDec(), ":Gd#"},
      {lx200::Move(lx200::Way::North), ":Mn#"},
      {lx200::Move(lx200::Way::West), ":Mw#"},
      {lx200::StopMoving(lx200::Way::South), ":Qs#"},
      {lx200::StopMoving(lx200::Way::East), ":Qe#"},
      {lx200::StopAll(), ":Q#"},
      {lx200::SetRate(lx200::Rate::Slew), ":RS#"},
      {lx200::SetRate(lx200::Rate::Find), ":RM#"},
      {lx200::SetRate(lx200::Rate::Centre), ":RC#"},
      {lx200::SetRate(lx200::Rate::Guide), ":RG#"},
      {lx200::FocusIn(), ":F-#"},
      {lx200::FocusOut(), ":F+#"},
      {lx200::FocusStop(), ":FQ#"},
      {lx200::FocusSlow(), ":FS#"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.wire);
}

TEST(Lx200, ClockArgumentsRollOverAtMidnightAndKeepTwoDigitYears) {
  EXPECT_EQ(lx200::LocalTimeArgument(86'399'999.6 / 86'400'000.0), "00:00:00#");
  EXPECT_EQ(lx200::DateArgument({2000, 12, 31}), "12/31/00#");
}

// A slew's answer: '0' when it starts, else a digit and the reason the controller gives.
TEST(Lx200, TellsARefusedSlewFromPositionAnswers) {
  const struct {
    const char* answer;
    bool refused;
  } cases[] = {
      {"1Object Below Horizon", true},
      {"2Object Below Higher", true},
      {"012:34:56", false},
      {"+45\xDF"
       "30:00",
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(lx200::IsSlewRefusal(c.answer), c.refused) << c.answer;
}

// Strict controllers take a second "#" as a malformed command and answer it "0": a stored
// answer's own "#" is not sent again.
TEST(Lx200, TargetTextsEndOnce) {
  EXPECT_EQ(lx200::SetTarget("05:35:17#",
                             "-05\xDF"
                             "23:28#"),
            ":Sr 05:35:17#:Sd -05\xDF"
            "23:28#");
  EXPECT_EQ(lx200::SetTarget("05:35:17", lx200::kEquatorDec),
            ":Sr 05:35:17#:Sd +00\xDF"
            "00:00#");
}

// The precision is told by the answer to the question just asked, not by what came
// before it.
TEST(Lx200, TellsAHighPrecisionRAAnswerByItsShape) {
  const struct {
    const char* collected;
    bool high;
  } cases[] = {
      {"12:34:56#", true},
      {"12:34.5#", false},
      {"05:00.2#+89\xDF"
       "00#05:00.2#",
       false},
      {"05:00.2#12:34:56#", true},
      {"P12:34:56#", true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(lx200::IsLongRAReply(c.collected), c.high) << c.collected;
}

}  // namespace
}  // namespace orv
