#pragma once
// The camera's own windows behind the Format and Display buttons. Both stay open beside
// the main window while the frame cycle goes on; a second click brings the open one to
// the front. With no camera connected they do nothing.

class QWidget;

namespace orv {

class FrameSource;

// Lists the camera's frame sizes and pixel formats; Apply (or a double click) restarts
// the camera in the chosen one. `source` must outlive the window.
void ShowFormatDialog(QWidget* parent, FrameSource& source);

// One slider a camera setting (brightness, contrast, gain, exposure...), each acting at
// once as it moves. `source` must outlive the window.
void ShowControlsDialog(QWidget* parent, FrameSource& source);

// Object names of the two windows, by which the main window (and a test) can find them.
inline constexpr const char* kFormatDialogName = "CameraFormatDialog";
inline constexpr const char* kControlsDialogName = "CameraControlsDialog";

}  // namespace orv
