#pragma once
// The routines of the other subsystems that start-up, the frame cycle and the window's
// handlers call. The program links the real ones (LinkedParts); the tests put fakes here
// so the mode machine and the start-up order can be checked on their own.

#include <string>
#include <string_view>

#include "core/status_result.h"
#include "mount/manual_controls.h"
#include "pass/pass_tracker.h"

namespace orv {

enum class Direction { North, South, East, West };
enum class FocusWay { In, Out };

class Parts {
 public:
  virtual ~Parts() = default;

  // Start-up and shutdown
  virtual void AllocatePassTables() = 0;
  virtual void ReleasePassTables() = 0;
  virtual Status LoadPathFile() = 0;
  virtual Status LoadParams() = 0;
  virtual void CaptureSetup() = 0;
  virtual Status OpenMountPort() = 0;
  virtual void SetMountClock() = 0;
  virtual void IdentifyMount() = 0;
  virtual void ReadLatitude() = 0;
  virtual bool WaitForTelescope() = 0;  // false: the mount gave no position; the program ends
  virtual void SetFocuserSlow() = 0;
  virtual void SendQuitCommands() = 0;
  virtual void DisconnectCamera() = 0;

  // The frame cycle
  virtual void GrabFrame() = 0;
  virtual void AnalyseFrame() = 0;
  virtual Status SetHomeTarget() = 0;
  virtual int DistanceToTarget() = 0;
  virtual void SendGoto() = 0;
  virtual void RequestTelescopePosition() = 0;
  virtual void ReadPositionReplies() = 0;
  virtual PassStart FindPassStart() = 0;
  virtual bool PassStarted() = 0;
  virtual PassStep TrackPassStep() = 0;
  virtual void MaintainLink() = 0;
  virtual std::string RADisplayText(std::string_view text) = 0;
  virtual std::string DecDisplayText(std::string_view text) = 0;

  // Handlers of controls whose logic lives in the other subsystems
  virtual void RadioGroup1Click(int item) = 0;
  virtual void DirectionButton(Direction direction, bool pressed) = 0;
  virtual void FocusButton(FocusWay way, bool pressed) = 0;
  virtual StarGoto SeekStar(char key) = 0;
  virtual void SyncClick() = 0;
  virtual void setfield(int x, int y) = 0;
  virtual void BoresightClick() = 0;
  virtual void BoreUpClick() = 0;
  virtual void BoreDownClick() = 0;
  virtual void BoreLeftClick() = 0;
  virtual void BoreRightClick() = 0;
  virtual void zeroClick() = 0;
  virtual void FormatClick() = 0;
  virtual void DisplayClick() = 0;
  virtual void BeginParamEdit() = 0;
  virtual Status EndParamEdit() = 0;
  virtual void TrackGainChange() = 0;
};

}  // namespace orv
