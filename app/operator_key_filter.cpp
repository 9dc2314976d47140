/*
 * Turns key events in the main window into the same presses, releases and toggles its controls
 * give. An arrow goes into held_ on its first press and leaves it on release or when the window is
 * deactivated, so each press passed on gets one release. Letters act on the press alone, and keys
 * typed into an edit box pass through.
 */
#include "app/operator_key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/main_window.h"
#include "app/night_scheme.h"
#include "app/operator_keys.h"

namespace orv {

namespace {

// The direction buttons as they sit on the pad: North above, East on the left.
std::optional<Control> DirectionButton(int key) {
  // The left arrow gives Button4, which the control table wires to GoEast, and the right one
  // Button2, wired to GoWest.
  switch (key) {
    case Qt::Key_Up:
      return Control::Button1;
    case Qt::Key_Right:
      return Control::Button2;
    case Qt::Key_Down:
      return Control::Button3;
    case Qt::Key_Left:
      return Control::Button4;
    default:
      return std::nullopt;
  }
}

bool TypingInto(const QWidget* widget) {
  if (qobject_cast<const QLineEdit*>(widget)) return true;
  auto* text = qobject_cast<const QPlainTextEdit*>(widget);
  return text && !text->isReadOnly();
}

}  // namespace

void OperatorKeyFilter::releaseHeld() {
  // The dereference holds because eventFilter inserts only keys that gave a button. A release
  // arriving afterwards finds nothing in held_ and sends no second stop.
  for (int key : held_) window_.operate(*DirectionButton(key), {.pressed = false});
  held_.clear();
}

bool OperatorKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::WindowDeactivate) releaseHeld();
  const bool press = event->type() == QEvent::KeyPress;
  if ((!press && event->type() != QEvent::KeyRelease) || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != &window_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const std::optional<Control> button = DirectionButton(key->key());
  // A held arrow is let go wherever the focus has gone meanwhile.
  if (button && !press && !key->isAutoRepeat() && held_.erase(key->key()) == 1) {
    window_.operate(*button, {.pressed = false});
    return true;
  }
  // This test comes after the held-arrow release, so focus moving into an edit box cannot keep a
  // direction running.
  if (TypingInto(QApplication::focusWidget())) return false;
  if (button) {
    if (press && !key->isAutoRepeat() && held_.insert(key->key()).second)
      window_.operate(*button, {.pressed = true});
    return true;
  }
  const QString text = key->text();
  if (text.size() != 1) return false;
  // A character outside Latin-1 becomes 0 here and matches none of the letters.
  const char letter = static_cast<char>(text[0].toLower().toLatin1());
  if (letter != AutoKey && letter != StopKey && letter != AcquireKey && letter != NightKey) return false;
  // Repeats and releases of these letters are swallowed too, so the focused widget sees no part of
  // the key.
  if (!press || key->isAutoRepeat()) return true;
  if (letter == AutoKey) window_.setChecked(Control::Auto, !window_.isChecked(Control::Auto));
  if (letter == StopKey) window_.setChecked(Control::Stopper, !window_.isChecked(Control::Stopper));
  if (letter == AcquireKey) window_.acquire();
  if (letter == NightKey) night_.toggle();
  return true;
}

}  // namespace orv
