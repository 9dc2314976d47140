#pragma once
// A record of every frame of a followed pass, one CSV line a frame after a header line,
// for looking at the pass afterwards (scripts/plot-telemetry draws the error and the lead).

#include <cstdio>
#include <memory>
#include <string>

#include "core/context.h"
#include "core/status_result.h"

namespace orv {

class PassTelemetry {
 public:
  // Opens `path` for a new record, replacing what it held, and writes the header. Only a
  // regular file, or a new one, is taken: a FIFO, a device or a folder of that name is
  // refused (and never waited on), as is a symbolic link.
  static std::unique_ptr<PassTelemetry> Open(const std::string& path, Status& status);
  ~PassTelemetry();
  PassTelemetry(const PassTelemetry&) = delete;
  PassTelemetry& operator=(const PassTelemetry&) = delete;

  // The line of the frame just sent: the clock, the target, the lead, the star, the
  // errors, the corrections, the lock and the mount line.
  void record(Context& ctx);

  static const char* Header();

 private:
  explicit PassTelemetry(std::FILE* file) : file_(file) {}
  std::FILE* file_;
};

}  // namespace orv
