#include "mount/port/wire_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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

// Whatever --wire-log names, opening returns at once: a regular file or a character device
// is written, anything else is refused with its kind named.
struct LogKindCase {
  const char* name;
  std::string (*make)(testing::TempDir& dir);  // the path to open
  bool opens;
  const char* says;  // in the error when it does not open
};

std::string Fifo(testing::TempDir& dir) {
  const std::string path = dir.file("wire.fifo");
  EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
  return path;
}

const LogKindCase kLogKinds[] = {
    {"NewFile", [](testing::TempDir& dir) { return dir.file("new.log"); }, true, ""},
    {"NullDevice", [](testing::TempDir&) { return std::string("/dev/null"); }, true, ""},
    {"FifoWithoutReader", Fifo, false, "it is a named pipe (FIFO), not a regular file or a terminal"},
    {"FifoWithReader",
     [](testing::TempDir& dir) {
       const std::string path = Fifo(dir);
       // Left open for the rest of the test program: a reader that never reads.
       EXPECT_GE(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), 0);
       return path;
     },
     false, "it is a named pipe (FIFO)"},
    {"Folder",
     [](testing::TempDir& dir) {
       std::filesystem::create_directory(dir.file("logs"));
       return dir.file("logs");
     },
     false, "it is a folder"},
};

class WireLogKind : public ::testing::TestWithParam<LogKindCase> {};

TEST_P(WireLogKind, OpensOnlyAFileOrADeviceAndNeverWaits) {
  testing::TempDir dir;
  const std::string path = GetParam().make(dir);
  std::string error;
  const auto log = WireLog::Open(path, error, [] { return 0.0; });
  EXPECT_EQ(log != nullptr, GetParam().opens) << error;
  if (!GetParam().opens) {
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WireLogKind, ::testing::ValuesIn(kLogKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WireLogOpen, AppendsThroughALinkToTheFile) {
  testing::TempDir dir;
  std::ofstream(dir.file("real.log")) << "earlier\n";
  std::filesystem::create_symlink(dir.file("real.log"), dir.file("link.log"));
  std::string error;
  auto log = WireLog::Open(dir.file("link.log"), error, [] { return 0.0; });
  ASSERT_TRUE(log) << error;
  log->sent(":GR#");
  log.reset();
  std::ifstream in(dir.file("real.log"));
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "earlier\n00:00:00.000 -> :GR#\n");
}

}  // namespace
}  // namespace orv
