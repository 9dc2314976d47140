#pragma once
// What the logic does to the window, by control name. The window implements it with Qt
// widgets; the tests use FakeDisplay. Texts are byte strings (Latin-1 on screen), so the
// mount's degree byte 0xDF shows as it does on the hand controller.

#include <string>
#include <string_view>
#include <vector>

#include "core/image.h"

namespace orv {

enum class Control {
  Label1,
  Label2,
  Label3,
  Label4,
  Label5,
  Label6,
  Label7,
  Label8,
  Distance,
  TrackStatus,
  Progress,
  Label9,
  Label10,
  Label12,
  Label15,
  BORE,
  Label16,
  Label11,
  Label17,
  Label13,
  Button1,
  Button2,
  Button3,
  Button4,
  RadioGroup1,
  Stopper,
  Format,
  Display,
  Auto,
  Homer,
  tracker,
  FocusIn,
  FocusOut,
  Mount,
  Pulsed,
  PickStar,
  TrackGain,
  ObjName,
  Sync,
  Paramedit,
  Memo1,
  ParamSave,
  Step,
  FrameRate,
  Intensity,
  BoreUp,
  Boresight,
  BoreDown,
  BoreLeft,
  BoreRight,
  Ratio,
  zero,
  Threshold,
  Guidance,  // the line above the message log: what to do next
};

class Display {
 public:
  virtual ~Display() = default;
  // Caption of a label, button or check box.
  virtual void show(Control control, std::string_view text) = 0;
  virtual std::string caption(Control control) const = 0;
  // Text of an edit box (PickStar, Threshold).
  virtual std::string text(Control control) const = 0;
  virtual void setText(Control control, std::string_view text) = 0;
  // The parameter memo, one entry a line.
  virtual std::vector<std::string> memoLines() const = 0;
  virtual void setMemoLines(const std::vector<std::string>& lines) = 0;
  // The focal-length slider. Setting a position that differs from the current one runs
  // TrackGainChange, as an operator's move does; the slider limits it to its range.
  virtual int sliderPosition() const = 0;
  virtual void setSliderPosition(int position) = 0;
  // Draws the picture 1:1 at the window's (0, 0).
  virtual void showFrame(const Image& frame) = 0;
  // The message log below the controls (and standard error): platform errors and notes.
  virtual void log(std::string_view message) = 0;
};

}  // namespace orv
