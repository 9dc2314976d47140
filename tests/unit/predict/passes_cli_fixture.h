#pragma once
// Runs orvane10f-passes in a scratch folder of its own, on a clock zone fixed for the test
// (UTC), and collects its exit status and what it printed.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orv::predict::testing {

// A low orbit made for these tests; its passes over the test site are known from Skyfield.
inline const std::string kLowStation =
    "LOW STATION\n"
    "1 90001U 23001A   23171.25000000  .00000000  00000-0  11606-3 0  9994\n"
    "2 90001  51.6416 247.4627 0006703 130.5360 325.0288 15.50125391001002\n";
inline const std::string kSite = "52.2053,0.1218,50";
inline const std::string kFrom = "2023-06-21T00:00:00Z";

struct CliRun {
  int exitCode = -1;
  std::string out, err;
};

class CliFolder {
 public:
  CliFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        "orvane_passes_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~CliFolder() { std::filesystem::remove_all(folder); }
  CliFolder(const CliFolder&) = delete;
  CliFolder& operator=(const CliFolder&) = delete;

  void Write(const std::string& file, const std::string& contents) {
    std::ofstream(folder / file, std::ios::binary) << contents;
  }
  bool Exists(const std::string& file) const { return std::filesystem::exists(folder / file); }
  std::string Read(const std::string& file) const {
    std::ifstream in(folder / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // `arguments` are passed through the shell, so they are quoted here.
  CliRun Run(const std::vector<std::string>& arguments) {
    std::string command = "cd '" + folder.string() + "' && TZ=UTC0 '" ORVANE_PASSES_CLI "'";
    for (const std::string& a : arguments) command += " '" + a + "'";
    command += " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    CliRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Read("out.txt");
    run.err = Read("err.txt");
    return run;
  }

  std::filesystem::path folder;
};

}  // namespace orv::predict::testing
