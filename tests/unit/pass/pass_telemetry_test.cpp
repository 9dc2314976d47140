/*
 * Opens telemetry files over different things lying at the path, and compares one recorded frame
 * with its exact text. Both tests work in the scratch folder of PassFixture, so nothing outlasts a
 * run. The place tests put something at the path, open it, and expect either a file holding just
 * the header or a null result with a failed status. The line test sets the fake clock, mount and
 * tracker state first, because the record is made from the context as it stands at the call.
 */
#include "pass/pass_telemetry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "pass_fixture.h"

namespace orv {
namespace {

using testing::PassFixture;

// Reads through the stream buffer in binary, so spaces and line ends come back unchanged. A file
// that can't be opened gives an empty string, which fails the comparison with the header.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct PlaceCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;  // what lies at the path first
  bool taken;
};

// Lets a failed case be printed by its name; the function object in it has no readable form.
std::ostream& operator<<(std::ostream& os, const PlaceCase& c) { return os << c.name; }

class TelemetryPlace : public PassFixture, public ::testing::WithParamInterface<PlaceCase> {};

// Only a regular file is written; a FIFO is refused at once rather than waited on.
TEST_P(TelemetryPlace, OnlyARegularFileIsTaken) {
  const auto path = folder / "telemetry.csv";
  GetParam().make(path);
  Status status = Status::Ok();
  const auto telemetry = PassTelemetry::Open(path.string(), status);
  EXPECT_EQ(telemetry != nullptr, GetParam().taken);
  EXPECT_EQ(status.ok(), GetParam().taken) << status.message();
  if (GetParam().taken) {
    // The header alone is expected, so opening must both write it and drop what an older file
    // held.
    EXPECT_EQ(Contents(path), PassTelemetry::Header());
  } else {
    // A refusal has to name the path, so that its message tells which file was not taken.
    EXPECT_NE(status.message().find(path.string()), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, TelemetryPlace,
    ::testing::Values(PlaceCase{"NewFile", [](const auto&) {}, true},
                      PlaceCase{"OldRecordIsReplaced",
                                [](const auto& p) { std::ofstream(p) << "an older pass\n1,2,3\n"; }, true},
                      PlaceCase{"Fifo", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                                false},
                      PlaceCase{"Folder", [](const auto& p) { std::filesystem::create_directory(p); }, false},
                      PlaceCase{"SymbolicLink",
                                [](const auto& p) {
                                  // The link points to an existing regular file, so the refusal
                                  // can only come from the link itself.
                                  std::ofstream(p.string() + ".target") << "keep me\n";
                                  std::filesystem::create_symlink(p.string() + ".target", p);
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected time column is seconds after midnight: 20:15:40.5 is 72000 + 900 + 40.5 =
// 72940.500.
TEST_F(PassFixture, TelemetryLineHoldsTheFramesValuesUnderTheHeader) {
  const auto path = folder / "telemetry.csv";
  Status status = Status::Ok();
  auto telemetry = PassTelemetry::Open(path.string(), status);
  ASSERT_TRUE(telemetry) << status.message();
  clock.setTimeOfDay(testing::TimeOfDay(20, 15, 40.5));
  state.FrameIndex = 3;
  state.PassIndex = 12;
  state.ObjRAHours = 17.25;
  state.ObjDecDeg = -41.5;
  state.Lead = 1.75;
  state.StarX = 160.25;
  state.StarY = 119.5;
  state.StarLocked = true;
  state.ErrDec = 0.01;
  state.AutoGuide = true;
  mount.sendRoom = 2000;
  state.GotoAnswers = {140, 3, 1};
  telemetry->record(ctx);
  // Destroying the writer before the file is read keeps the comparison independent of when it
  // flushes.
  telemetry.reset();
  EXPECT_EQ(Contents(path), std::string(PassTelemetry::Header()) +
                                "72940.500,3,12,17.2500000,-41.500000,1.750,0.0000,160.25,119.50,1,0.000000,"
                                "0.010000,0.0000000,0.000000,1,2000,0,0,140,3,1\n");
}

}  // namespace
}  // namespace orv
