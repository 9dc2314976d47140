#include "app/message_log.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace orv {

QString NumberPattern(const QString& text) {
  QString pattern;
  pattern.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!text[i].isDigit()) {
      pattern += text[i];
      continue;
    }
    pattern += '#';
    while (i + 1 < text.size() && text[i + 1].isDigit()) ++i;
  }
  return pattern;
}

MessageLog::MessageLog(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // A night's worth of lines; older ones give way so a long session cannot fill memory.
  setMaximumBlockCount(5000);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // A path or a mount's answer has no spaces to break at.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setFocusPolicy(Qt::ClickFocus);
  // Wrapped lines are laid out after they are added, and the range grows then: the view
  // follows it down to the newest line.
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
          [this](int, int maximum) { verticalScrollBar()->setValue(maximum); });
}

void MessageLog::add(const QString& stamp, const QString& text) {
  // The same text again is news of its own (a home position reached twice); the same
  // words with new numbers are the old line brought up to date.
  const bool update =
      !lastText_.isNull() && text != lastText_ && NumberPattern(text) == NumberPattern(lastText_);
  if (update) {
    QTextCursor cursor(document()->lastBlock());
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(stamp + text);
  } else {
    appendPlainText(stamp + text);
  }
  lastText_ = text;
  showNewest();
}

void MessageLog::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  showNewest();
}

void MessageLog::showNewest() {
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  setTextCursor(end);
  ensureCursorVisible();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace orv
