#pragma once
// The keys a person at the window reaches for, wherever the focus is except in an edit
// box: the arrow keys hold the direction buttons, and the letters of operator_keys.h run
// Auto, Stop, the acquire action and night vision. Held keys repeat; only the first press
// and the last release count, as a mouse button held on a direction button. A held arrow
// is let go when the window loses the keyboard, or its release would never come and the
// mount would run on.

#include <QObject>
#include <set>

namespace orv {

class NightScheme;
class TOrvane10f;

class OperatorKeyFilter : public QObject {
 public:
  OperatorKeyFilter(TOrvane10f& window, NightScheme& night) : window_(window), night_(night) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void releaseHeld();

  TOrvane10f& window_;
  NightScheme& night_;
  std::set<int> held_;  // the arrow keys down now
};

}  // namespace orv
