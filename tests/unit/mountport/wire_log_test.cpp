#include "mount/port/wire_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pty_pair.h"

namespace orv {
namespace {

TEST(PrintableBytes, ShowsWhatIsNotPrintableAsHex) {
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {":GR#", ":GR#"},
      {"\x06", "\\x06"},
      {"+45\xDF"
       "30:15#",
       "+45\\xDF30:15#"},
      {"a\\b", "a\\x5Cb"},
      {std::string("\0\r\n\x7F", 4), "\\x00\\x0D\\x0A\\x7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableBytes(c.bytes), c.shown);
}

TEST(WireTimeText, HoursMinutesSecondsMilliseconds) {
  EXPECT_EQ(WireTimeText(12 * 3600 + 60 + 2.345), "12:01:02.345");
  EXPECT_EQ(WireTimeText(0), "00:00:00.000");
  EXPECT_EQ(WireTimeText(86399.9999), "23:59:59.999");
}

struct WireLogTest : ::testing::Test {
  testing::TempDir dir;
  std::string path = dir.file("wire.log");
  double now = 12 * 3600 + 60 + 2.0;
  std::unique_ptr<WireLog> log;

  void SetUp() override {
    std::string error;
    log = WireLog::Open(path, error, [this] { return now; });
    ASSERT_TRUE(log) << error;
  }
  std::string contents() {
    log->flush();
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

// An answer that arrives in pieces is one line, stamped with its first byte; a terminator
// ends the line even when the next answer follows in the same piece.
TEST_F(WireLogTest, OneExchangeALine) {
  log->sent(":GR#");
  now += 0.065;
  log->received("12:3");
  now += 0.010;
  log->received("4:56#+45\xDF");
  log->received("30:15#");
  EXPECT_EQ(contents(),
            "12:01:02.000 -> :GR#\n"
            "12:01:02.065 <- 12:34:56#\n"
            "12:01:02.075 <- +45\\xDF30:15#\n");
}

// A one-digit answer has no terminator: quiet on the line or the next command ends it.
TEST_F(WireLogTest, AnswersWithoutTerminatorEndOnQuietOrNextCommand) {
  log->sent("\x06");
  log->received("P");
  log->quiet(0.05);
  now += 0.06;
  log->quiet(0.05);
  log->sent(":MS#");
  log->received("0");
  log->sent(":GR#");
  EXPECT_EQ(contents(),
            "12:01:02.000 -> \\x06\n"
            "12:01:02.000 <- P\n"
            "12:01:02.060 -> :MS#\n"
            "12:01:02.060 <- 0\n"
            "12:01:02.060 -> :GR#\n");
}

TEST(WireLogOpen, SaysWhichFileCouldNotBeWritten) {
  std::string error;
  EXPECT_FALSE(WireLog::Open("/nonexistent-dir/wire.log", error));
  EXPECT_NE(error.find("/nonexistent-dir/wire.log"), std::string::npos) << error;
  EXPECT_NE(error.find("--wire-log"), std::string::npos) << error;
}

}  // namespace
}  // namespace orv
