#pragma once
// The window's check boxes and radio group, as the program's logic
// drives them. Setting a box or the radio group from here runs its handler when the value
// really changes, exactly as an operator's click does.

#include "core/ports/display.h"

namespace orv {

class WindowControls {
 public:
  virtual ~WindowControls() = default;
  virtual void setChecked(Control box, bool checked) = 0;
  virtual bool isChecked(Control box) const = 0;
  virtual void selectRadioItem(int item) = 0;
  virtual int radioItem() const = 0;  // -1 while none is selected
};

}  // namespace orv
