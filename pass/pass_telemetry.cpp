/*
 * Opens a CSV file for a pass and adds one flushed line to it per call. Opening goes through a raw
 * descriptor, so that the file's kind is known before its old content is discarded, and only then
 * wraps it in a stdio stream. The object owns that stream and closes it when destroyed.
 */
#include "pass/pass_telemetry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv {

// The 21 columns match the format and arguments in record() one for one, so a change to either
// needs the same change in the other.
const char* PassTelemetry::Header() {
  return "time_s,frame,record,target_ra_h,target_dec_deg,lead_s,along_track_s,star_x,star_y,locked,"
         "err_ra_deg,err_dec_deg,corr_ra_h,corr_dec_deg,auto,send_room,replies_waiting,gotos_replaced,"
         "gotos_accepted,gotos_under_way,gotos_refused\n";
}

std::unique_ptr<PassTelemetry> PassTelemetry::Open(const std::string& path, Status& status) {
  const auto fail = [&](const std::string& why) {
    status = Status::Error("Cannot write the telemetry to " + path + ": " + why);
    return nullptr;
  };
  // Non-blocking, so that a FIFO's open does not wait for a reader; not truncated until
  // fstat has shown a regular file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail("it is not a regular file");
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // The old content goes only now. The non-blocking flag served the open alone; clearing it lets
  // later writes wait as usual.
  if (::ftruncate(fd, 0) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    // Copied before close, which may overwrite errno.
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  // On success the stream takes over fd and fclose closes both; on failure fd must still be closed
  // by hand.
  std::FILE* file = ::fdopen(fd, "w");
  if (!file) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  if (std::fputs(Header(), file) < 0 || std::fflush(file) != 0) {
    std::fclose(file);
    return fail(std::strerror(errno));
  }
  status = Status::Ok();
  return std::unique_ptr<PassTelemetry>(new PassTelemetry(file));
}

PassTelemetry::~PassTelemetry() { std::fclose(file_); }

void PassTelemetry::record(Context& ctx) {
  const TrackerState& s = ctx.state;
  // Each line is written whole and flushed, so a record cut short by a crash ends on a
  // complete frame.
  std::fprintf(
      file_, "%.3f,%d,%d,%.7f,%.6f,%.3f,%.4f,%.2f,%.2f,%d,%.6f,%.6f,%.7f,%.6f,%d,%d,%d,%lld,%lld,%lld,%lld\n",
      ctx.clock.timeOfDay() * 86400.0, s.FrameIndex, s.PassIndex, s.ObjRAHours, s.ObjDecDeg, s.Lead,
      s.AlongTrackSeconds, s.StarX, s.StarY, s.StarLocked ? 1 : 0, s.ErrRA, s.ErrDec, s.RACorrection,
      s.DecCorrection, s.AutoGuide ? 1 : 0, ctx.mount.SendRoom(), ctx.mount.WaitingCount(),
      static_cast<long long>(ctx.mount.replacedCount()), static_cast<long long>(s.GotoAnswers.accepted),
      static_cast<long long>(s.GotoAnswers.underWay), static_cast<long long>(s.GotoAnswers.refused));
  std::fflush(file_);
}

}  // namespace orv
