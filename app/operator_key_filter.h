#pragma once
// The keys a person at the window reaches for, wherever the focus is except in an edit
// box: the arrow keys hold the direction buttons, and the letters of operator_keys.h run
// Auto, Stop, the acquire action and night vision. Held keys repeat; only the first press
// and the last release count, as a mouse button held on a direction button.

#include <QObject>

namespace orv {

class NightScheme;
class TOrvane10f;

class OperatorKeyFilter : public QObject {
 public:
  OperatorKeyFilter(TOrvane10f& window, NightScheme& night) : window_(window), night_(night) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TOrvane10f& window_;
  NightScheme& night_;
};

}  // namespace orv
