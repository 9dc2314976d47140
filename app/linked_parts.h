#pragma once
// The real subsystems behind the program's verbs.

#include <functional>
#include <memory>

#include "app/camera_slot.h"
#include "app/subsystems.h"
#include "core/context.h"
#include "pass/pass_telemetry.h"

namespace orv {

class LinkedParts : public Subsystems {
 public:
  // `openCamera` makes the camera once the frame size is known; it returns null, or a
  // source that is not connected, with the reason in `error`.
  using CameraOpener = std::function<std::unique_ptr<FrameSource>(int width, int height, std::string& error)>;

  // `telemetry` may be null: no record of the frames.
  LinkedParts(Context& ctx, CameraSlot& camera, CameraOpener openCamera, PassTelemetry* telemetry = nullptr);

  void AllocatePassTables() override;
  void ReleasePassTables() override;
  Status LoadPathFile() override;
  Status LoadParams() override;
  void CaptureSetup() override;
  Status OpenMountPort() override;
  void SetMountClock() override;
  void IdentifyMount() override;
  void ReadLatitude() override;
  bool WaitForTelescope() override;
  void SetFocuserSlow() override;
  void SendQuitCommands() override;
  void DisconnectCamera() override;

  void GrabFrame() override;
  void AnalyseFrame() override;
  Status SetHomeTarget() override;
  int DistanceToTarget() override;
  void SendGoto() override;
  void RequestTelescopePosition() override;
  void ReadPositionReplies() override;
  Status CheckPassToArm() override;
  PassStart FindPassStart() override;
  bool PassStarted() override;
  PassStep TrackPassStep() override;
  void MaintainLink() override;
  void StopMotion() override;
  Status SaveLead() override;
  void RecordFrame() override;

 private:
  Context& ctx_;
  CameraSlot& camera_;
  CameraOpener openCamera_;
  PassTelemetry* telemetry_;
};

}  // namespace orv
