// The parameter file as start-up reads it, and the editor's lines as Save Params reads them.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/focal_slider.h"
#include "config/param_file.h"
#include "config/param_tables.h"
#include "config/param_text.h"
#include "core/testing/fake_world.h"
#include "fuzz/fuzz_check.h"

using orv::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  orv::FakeWorld world;
  world.display.onSliderChange = [&world](int) { orv::TrackGainChange(world.ctx); };
  (void)orv::LoadParamsText(world.ctx, text);
  // What the rest of the program divides by and sizes images from stays usable, whatever
  // the file held.
  for (int index = 0; index < orv::ParamCount; ++index) {
    Check(orv::ParamAllowed(index, world.state.*orv::ParamVars[static_cast<std::size_t>(index)]));
  }

  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    const std::string_view value = orv::MemoValueText(line);
    Check(value.size() <= 20);
    (void)orv::ParseMemoInteger(value);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return 0;
}
