#include "app/linked_parts.h"

#include "app/camera_dialogs/camera_dialogs.h"
#include "config/focal_slider.h"
#include "config/param_editor.h"
#include "config/param_file.h"
#include "mount/command_channel.h"
#include "mount/coord_text.h"
#include "mount/link_watch.h"
#include "mount/manual_controls.h"
#include "mount/mount_session.h"
#include "pass/pass_tables.h"
#include "pass/pass_tracker.h"
#include "pass/path_file.h"
#include "video/boresight.h"
#include "video/capture.h"
#include "video/star_search.h"

namespace orv {

LinkedParts::LinkedParts(Context& ctx, CameraSlot& camera, QWidget* window, CameraOpener openCamera,
                         NoticeReader notices)
    : ctx_(ctx),
      camera_(camera),
      window_(window),
      openCamera_(std::move(openCamera)),
      notices_(std::move(notices)) {}

void LinkedParts::AllocatePassTables() { orv::AllocatePassTables(ctx_.state); }
void LinkedParts::ReleasePassTables() { orv::ReleasePassTables(ctx_.state); }
Status LinkedParts::LoadPathFile() { return orv::LoadPathFile(ctx_); }
Status LinkedParts::LoadParams() { return orv::LoadParams(ctx_); }

void LinkedParts::CaptureSetup() {
  std::string error;
  std::unique_ptr<FrameSource> camera = openCamera_(ctx_.state.PixelsX, ctx_.state.PixelsY, error);
  if (!camera || !camera->connected()) {
    ctx_.display.log("No camera: " + (error.empty() ? std::string("none found") : error) +
                     ". The picture stays black; give --camera PIPELINE or connect a camera.");
  }
  camera_.fill(std::move(camera));
  orv::CaptureSetup(ctx_);
}

Status LinkedParts::OpenMountPort() { return orv::OpenMountPort(ctx_); }
void LinkedParts::SetMountClock() { orv::SetMountClock(ctx_); }
void LinkedParts::IdentifyMount() { orv::IdentifyMount(ctx_); }
void LinkedParts::ReadLatitude() { orv::ReadLatitude(ctx_); }
bool LinkedParts::WaitForTelescope() { return orv::WaitForTelescope(ctx_); }
void LinkedParts::SetFocuserSlow() { orv::SetFocuserSlow(ctx_); }
void LinkedParts::SendQuitCommands() { orv::SendQuitCommands(ctx_); }
void LinkedParts::DisconnectCamera() { orv::DisconnectCamera(ctx_); }

void LinkedParts::GrabFrame() {
  orv::GrabFrame(ctx_);
  if (FrameSource* camera = camera_.camera(); camera && notices_) {
    for (std::string notice = notices_(*camera); !notice.empty(); notice = notices_(*camera))
      ctx_.display.log(notice);
  }
}

void LinkedParts::AnalyseFrame() { orv::AnalyseFrame(ctx_); }
Status LinkedParts::SetHomeTarget() { return orv::SetHomeTarget(ctx_); }
int LinkedParts::DistanceToTarget() { return orv::DistanceToTarget(ctx_); }
void LinkedParts::SendGoto() { orv::SendGoto(ctx_); }
void LinkedParts::RequestTelescopePosition() { orv::RequestTelescopePosition(ctx_); }
void LinkedParts::ReadPositionReplies() { orv::ReadPositionReplies(ctx_); }
PassStart LinkedParts::FindPassStart() { return orv::FindPassStart(ctx_); }
bool LinkedParts::PassStarted() { return orv::PassStarted(ctx_); }
PassStep LinkedParts::TrackPassStep() { return orv::TrackPassStep(ctx_); }
void LinkedParts::MaintainLink() { orv::MaintainLink(ctx_); }
std::string LinkedParts::RADisplayText(std::string_view text) { return orv::RADisplayText(text); }
std::string LinkedParts::DecDisplayText(std::string_view text) { return orv::DecDisplayText(text); }

void LinkedParts::RadioGroup1Click(int item) { orv::RadioGroup1Click(ctx_, item); }

void LinkedParts::DirectionButton(Direction direction, bool pressed) {
  using Handler = void (*)(Context&);
  struct Pair {
    Handler press, release;
  };
  static constexpr Pair kHandlers[] = {
      {GoNorth, StopNorth}, {GoSouth, StopSouth}, {GoEast, StopEast}, {GoWest, StopWest}};
  const Pair& handlers = kHandlers[static_cast<int>(direction)];
  (pressed ? handlers.press : handlers.release)(ctx_);
}

void LinkedParts::FocusButton(FocusWay way, bool pressed) {
  if (way == FocusWay::In) {
    pressed ? StartFocIn(ctx_) : StopFocIn(ctx_);
  } else {
    pressed ? StartFocOut(ctx_) : StopFocOut(ctx_);
  }
}

StarGoto LinkedParts::SeekStar(char key) { return orv::SeekStar(ctx_, key); }
void LinkedParts::SyncClick() { orv::SyncClick(ctx_); }
void LinkedParts::setfield(int x, int y) { orv::setfield(ctx_, x, y); }
void LinkedParts::BoresightClick() { orv::BoresightClick(ctx_); }
void LinkedParts::BoreUpClick() { orv::BoreUpClick(ctx_); }
void LinkedParts::BoreDownClick() { orv::BoreDownClick(ctx_); }
void LinkedParts::BoreLeftClick() { orv::BoreLeftClick(ctx_); }
void LinkedParts::BoreRightClick() { orv::BoreRightClick(ctx_); }
void LinkedParts::zeroClick() { orv::zeroClick(ctx_); }

void LinkedParts::FormatClick() {
  if (FrameSource* camera = camera_.camera()) ShowFormatDialog(window_, *camera);
}

void LinkedParts::DisplayClick() {
  if (FrameSource* camera = camera_.camera()) ShowControlsDialog(window_, *camera);
}

void LinkedParts::BeginParamEdit() { orv::BeginParamEdit(ctx_); }
Status LinkedParts::EndParamEdit() { return orv::EndParamEdit(ctx_); }
void LinkedParts::TrackGainChange() { orv::TrackGainChange(ctx_); }

}  // namespace orv
