#pragma once
// A tracker state wired to fake ports, with the parameter file in a fresh temporary folder
// and the slider's change handler hooked up as the window hooks it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "config/focal_slider.h"
#include "core/context.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "core/testing/fake_world.h"

namespace orv::testing {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class ParamFixture : public ::testing::Test, public FakeWorld {
 protected:
  ParamFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-config-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    dir = pattern;
    paramPath = dir / "Param10f.txt";
    options.paramFile = paramPath.string();
    state.CounterFreq = clock.frequency();
    display.onSliderChange = [this](int) {
      ++sliderChanges;
      TrackGainChange(ctx);
    };
  }
  ~ParamFixture() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  // A parameter file path that cannot be written, even by root: its folder is a file.
  std::string UnwritablePath() {
    WriteWholeFile(dir / "not-a-folder", "x");
    return (dir / "not-a-folder" / "Param10f.txt").string();
  }

  std::filesystem::path dir;
  std::filesystem::path paramPath;
  int sliderChanges = 0;
};

}  // namespace orv::testing
