#pragma once
#include <QObject>
#include <QWidget>

namespace orv {

class Program;

// The quit key and the lead's keys act wherever the focus is in the main window, edit
// boxes and memo included, before the focused control sees them (nothing typed into an
// edit box uses them). The camera's own windows are left alone.
class QuitKeyFilter : public QObject {
 public:
  QuitKeyFilter(QWidget& window, Program& program) : window_(window), program_(program) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  Program& program_;
};

}  // namespace orv
