// The mount's replies: whatever bytes come back on the line, to every question the
// program asks and to none, and the coordinate texts read from them.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/testing/fake_world.h"
#include "fuzz/fuzz_check.h"
#include "mount/command_channel.h"
#include "mount/coord_text.h"
#include "mount/manual_controls.h"
#include "mount/mount_session.h"

namespace {

using orv::fuzz::Check;

void CheckTexts(std::string_view text) {
  const double ra = orv::ParseRA(text);
  Check(std::isfinite(ra) && ra < 24.0);
  Check(std::isfinite(orv::ParseDec(text)));
  if (const auto latitude = orv::ParseLatitudeText(text)) Check(std::fabs(*latitude) <= 90.0);
  (void)orv::RADisplayText(text);
  (void)orv::DecDisplayText(text);
}

// A mount that answers `reply` to every question, and has it waiting before the first.
struct Mount : orv::FakeWorld {
  explicit Mount(const std::string& reply) {
    mount.feed(reply);
    for (const char* question : {":GS#", ":Gt#;", ":Gr#", ":Gd#"}) mount.replyTo(question, reply);
    state.TargetFps = 15;
    // Every look at the clock moves it on, so that an answer that never ends runs into its
    // time-out after a few hundred looks rather than thousands.
    clock.setAutoStep(orv::FakeClock::kFrequency / 200);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  CheckTexts(reply);

  {
    Mount m(reply);
    std::string answer;
    (void)orv::ReadReply(m.ctx, answer, '1');
    (void)orv::ReadReply(m.ctx, answer, '#');
    CheckTexts(answer);
  }
  {
    // The frame cycle's position answers, then the distance read from what they left.
    Mount m(reply);
    orv::ReadPositionReplies(m.ctx);
    m.state.ObjRA = "12:00:00";
    m.state.ObjDec =
        "+45\xDF"
        "00:00";
    (void)orv::DistanceToTarget(m.ctx);
    Check(std::isfinite(m.state.TelRAHours) && std::isfinite(m.state.TelDecDeg));
  }
  {
    Mount m(reply);
    orv::ReadLatitude(m.ctx);
    Check(std::fabs(m.state.Latitude) <= 90.0);
    (void)orv::SetHomeTarget(m.ctx);
  }
  {
    // A catalogue star's coordinates as the mount gives them, shown, then synced on.
    Mount m(reply);
    m.display.setText(orv::Control::PickStar, "123");
    orv::SeekStar(m.ctx, '\r');
    (void)orv::RADisplayText(m.state.ObjRA);
    (void)orv::DecDisplayText(m.state.ObjDec);
    m.state.Mode = orv::ModeIdle;
    m.state.SyncArmed = true;
    orv::SyncClick(m.ctx);
  }
  return 0;
}
