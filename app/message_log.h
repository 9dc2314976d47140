#pragma once
// The message log: time-stamped lines, wrapped to its width, the newest always in view.
// A line that only brings new numbers to the line before it (a countdown, the share of a
// pass done) takes that line's place instead of adding one.

#include <QPlainTextEdit>

namespace orv {

class MessageLog : public QPlainTextEdit {
 public:
  explicit MessageLog(QWidget* parent);

  // `stamp` then `text` as the newest line.
  void add(const QString& stamp, const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showNewest();

  QString lastText_;
};

// The text with every run of digits as one '#': two texts with the same pattern say the
// same thing with other numbers.
QString NumberPattern(const QString& text);

}  // namespace orv
