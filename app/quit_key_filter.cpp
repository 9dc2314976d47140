/*
 * Takes the program's command keys from presses in its own window before the focused widget gets
 * them, edit boxes included, and lets all other events through.
 */
#include "app/quit_key_filter.h"

#include <QKeyEvent>

#include "app/program.h"

namespace orv {

bool QuitKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != &window_) return false;
  const QString text = static_cast<QKeyEvent*>(event)->text();
  if (text.size() != 1 || !program_.IsCommandKey(text[0].toLatin1())) return false;
  program_.KeyCommand(text[0].toLatin1());
  return true;
}

}  // namespace orv
