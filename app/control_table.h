#pragma once
// What each of the operator's controls runs, one row a control. The window binds every row
// to its control's signal by the row's gesture; what a control does is read off its row.
// Adding a control: its name, its place in the window, and one row.

#include <functional>
#include <vector>

#include "core/ports/display.h"

namespace orv {

// How the operator works a control, and so which signal runs its routine.
enum class Gesture {
  Click,            // a button's click
  Toggle,           // every change of a check box, from the operator or from code
  PressAndRelease,  // a mouse button going down (pressed) and up on a button
  Choose,           // a radio group's item turned on
  Slide,            // every change of a slider
  Key,              // a key typed in an edit box; Enter is '\r'
};

// What the gesture brought with it; only its own fields are set.
struct ControlInput {
  bool pressed = false;  // PressAndRelease
  int item = -1;         // Choose
  char key = '\0';       // Key
};

struct ControlRow {
  Control control;
  Gesture gesture;
  std::function<void(const ControlInput&)> routine;
};

struct ControlTable {
  std::vector<ControlRow> rows;
  // A press on the picture or the window's background, in window pixels.
  std::function<void(int x, int y)> pictureClicked;
  // The acquire action: the search box on the object that stays put in the picture.
  std::function<void()> acquire;
  // The window is being closed.
  std::function<void()> windowClosed;
};

}  // namespace orv
