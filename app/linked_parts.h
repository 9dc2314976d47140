#pragma once
// The real subsystems behind the program's calls.

#include <functional>
#include <memory>

#include "app/camera_slot.h"
#include "app/parts.h"
#include "core/context.h"

class QWidget;

namespace orv {

class LinkedParts : public Parts {
 public:
  // `openCamera` makes the camera once the frame size is known; it returns null, or a
  // source that is not connected, with the reason in `error`.
  using CameraOpener = std::function<std::unique_ptr<FrameSource>(int width, int height, std::string& error)>;
  using NoticeReader = std::function<std::string(FrameSource&)>;

  LinkedParts(Context& ctx, CameraSlot& camera, QWidget* window, CameraOpener openCamera,
              NoticeReader notices);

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
  PassStart FindPassStart() override;
  bool PassStarted() override;
  PassStep TrackPassStep() override;
  void MaintainLink() override;
  std::string RADisplayText(std::string_view text) override;
  std::string DecDisplayText(std::string_view text) override;

  void RadioGroup1Click(int item) override;
  void DirectionButton(Direction direction, bool pressed) override;
  void FocusButton(FocusWay way, bool pressed) override;
  StarGoto SeekStar(char key) override;
  void SyncClick() override;
  void setfield(int x, int y) override;
  void BoresightClick() override;
  void BoreUpClick() override;
  void BoreDownClick() override;
  void BoreLeftClick() override;
  void BoreRightClick() override;
  void zeroClick() override;
  void FormatClick() override;
  void DisplayClick() override;
  void BeginParamEdit() override;
  Status EndParamEdit() override;
  void TrackGainChange() override;

 private:
  Context& ctx_;
  CameraSlot& camera_;
  QWidget* window_;
  CameraOpener openCamera_;
  NoticeReader notices_;
};

}  // namespace orv
