/*
 * Joins the program's steps to the free functions that do the work, passing each the shared
 * context or its state. Many methods only forward; others add logging, open the camera or run a
 * second step. The program keeps the order of calls: the parameters come before capture setup,
 * which needs the frame size, and a frame is grabbed before it is analysed.
 */
#include "app/linked_parts.h"

#include "config/lead_settings.h"
#include "config/param_file.h"
#include "mount/command_channel.h"
#include "mount/link_watch.h"
#include "mount/mount_session.h"
#include "pass/pass_tables.h"
#include "pass/pass_tracker.h"
#include "pass/path_file.h"
#include "pass/predicted_pass.h"
#include "video/capture.h"
#include "video/star_search.h"
#include "video/still_object.h"

namespace orv {

// The opener is only stored here; CaptureSetup calls it.
LinkedParts::LinkedParts(Context& ctx, CameraSlot& camera, CameraOpener openCamera, PassTelemetry* telemetry)
    : ctx_(ctx), camera_(camera), openCamera_(std::move(openCamera)), telemetry_(telemetry) {}

// The orv:: is needed: inside the class the plain name would find this method, not the free
// function.
void LinkedParts::AllocatePassTables() { orv::AllocatePassTables(ctx_.state); }
void LinkedParts::ReleasePassTables() { orv::ReleasePassTables(ctx_.state); }
Status LinkedParts::LoadPathFile() {
  // Given elements, every load is of the pass that comes next.
  if (Status predicted = PredictPathFile(ctx_); !predicted.ok()) ctx_.display.log(predicted.message());
  // Runs even after a failed prediction, so the result tells only whether the path file could be
  // loaded.
  return orv::LoadPathFile(ctx_);
}
Status LinkedParts::LoadParams() {
  // The lead's file is its own: a fault there is said, and the parameters go on.
  if (Status lead = LoadLeadSettings(ctx_); !lead.ok()) ctx_.display.log(lead.message());
  return orv::LoadParams(ctx_);
}

void LinkedParts::CaptureSetup() {
  std::string error;
  std::unique_ptr<FrameSource> camera = openCamera_(ctx_.state.PixelsX, ctx_.state.PixelsY, error);
  // A missing camera is logged and does not stop the start-up.
  if (!camera || !camera->connected()) {
    ctx_.display.log("No camera: " + (error.empty() ? std::string("none found") : error) +
                     ". The picture stays black; give --camera PIPELINE or connect a camera.");
  }
  // The move empties the local pointer, so the test above must come first. A null camera may go
  // in: the slot then answers as no camera.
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
  // Several notices may be waiting, so they are taken until an empty one comes. A source must hand
  // out each notice once, or this loop would not end.
  for (std::string notice = camera_.takeNotice(); !notice.empty(); notice = camera_.takeNotice())
    ctx_.display.log(notice);
}

void LinkedParts::AnalyseFrame() {
  orv::AnalyseFrame(ctx_);
  // Runs after the analysis, on the state it leaves behind.
  WatchObjects(ctx_.state);
}
Status LinkedParts::SetHomeTarget() { return orv::SetHomeTarget(ctx_); }
int LinkedParts::DistanceToTarget() { return orv::DistanceToTarget(ctx_); }
void LinkedParts::SendGoto() { orv::SendGoto(ctx_); }
// FrameTick calls this just before ReadPositionReplies, and only outside pass tracking.
void LinkedParts::RequestTelescopePosition() { orv::RequestTelescopePosition(ctx_); }
void LinkedParts::ReadPositionReplies() { orv::ReadPositionReplies(ctx_); }
Status LinkedParts::CheckPassToArm() { return orv::CheckPassToArm(ctx_); }
PassStart LinkedParts::FindPassStart() { return orv::FindPassStart(ctx_); }
bool LinkedParts::PassStarted() { return orv::PassStarted(ctx_); }
PassStep LinkedParts::TrackPassStep() { return orv::TrackPassStep(ctx_); }
void LinkedParts::MaintainLink() { orv::MaintainLink(ctx_); }
void LinkedParts::StopMotion() { orv::StopMotion(ctx_); }

Status LinkedParts::SaveLead() { return SaveLeadSettings(ctx_); }

void LinkedParts::RecordFrame() {
  // Without telemetry the call does nothing, so FrameTick need not ask.
  if (telemetry_) telemetry_->record(ctx_);
}

}  // namespace orv
