#include "predict/tle_reader.h"

namespace orv::predict {

TleCatalogue ReadTleText(std::string_view, std::string_view fileName) {
  return TleCatalogue{{}, {TleProblem{std::string(fileName), 0, "element set reading is not built yet"}}};
}

orv::Status ReadTleFile(const std::string& path, TleCatalogue&) {
  return orv::Status::Error(path + ": element set reading is not built yet");
}

}  // namespace orv::predict
