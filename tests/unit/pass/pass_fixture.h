#pragma once
// A tracker state with fake ports and allocated pass tables, a scratch folder for path
// files, and helpers that fill the tables with records one second apart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "core/testing/fake_world.h"
#include "pass/pass_tables.h"
#include "pass/pass_time.h"

namespace orv::testing {

inline double TimeOfDay(int h, int m, double s) { return ((h * 60 + m) * 60 + s) / 86400.0; }

struct PassRecord {
  double ra = 0;
  double dec = 0;
  double alt = 0;
};

class PassFixture : public ::testing::Test, public FakeWorld {
 protected:
  PassFixture() {
    AllocatePassTables(state);
    state.TargetFps = 15;
    state.FocalLength = 102;
    state.DecScale = 1.0;
    state.MountType = 'P';
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        "orvane_pass_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    options.pathFile = (folder / "satpath.txt").string();
  }
  ~PassFixture() override { std::filesystem::remove_all(folder); }

  void WritePathFile(const std::string& contents) {
    std::ofstream out(options.pathFile, std::ios::binary);
    out << contents;
  }

  // Records 1, 2, ... one second apart from `firstSecond` seconds after midnight, with
  // their times written as the path file's loader writes them.
  void SetRecords(long firstSecond, const std::vector<PassRecord>& records) {
    for (std::size_t k = 0; k < records.size(); ++k) {
      const int record = static_cast<int>(k) + 1;
      state.PassTimes[record] = TimeText((firstSecond + static_cast<long>(k)) * 1000);
      state.PassRA[record] = records[k].ra;
      state.PassDec[record] = records[k].dec;
      state.PassAlt[record] = records[k].alt;
    }
    state.PassCount = static_cast<std::uint16_t>(records.size());
  }

  // `count` records whose RA and Dec both rise, starting at the given position.
  void SetRisingPass(long firstSecond, int count, double ra = 10.0, double dec = 20.0) {
    std::vector<PassRecord> records;
    for (int k = 0; k < count; ++k) records.push_back({ra + 0.001 * k, dec + 0.01 * k, 30.0});
    SetRecords(firstSecond, records);
  }

  std::filesystem::path folder;
};

}  // namespace orv::testing
