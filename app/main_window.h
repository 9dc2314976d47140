#pragma once
// The main window: every control at its place, and the adapter between Qt's events and
// the routines of the control table. It implements Display (what the logic shows) and
// WindowControls (the boxes and radio group whose changes run their routines).

#include <QImage>
#include <QWidget>
#include <map>
#include <ostream>

#include "app/control_table.h"
#include "app/window_controls.h"
#include "core/ports/clock.h"
#include "core/ports/display.h"

class QLabel;
class QAbstractButton;
class QCheckBox;
class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QSlider;

namespace orv {

class MessageLog;

// Draws the camera picture in the window's top-left corner: 1:1 when it fits in `area`,
// scaled down into it when it is larger, so that it never runs under the controls.
// Presses on it go to the window's background handler. At night it is drawn in red.
class PictureArea : public QWidget {
 public:
  PictureArea(QWidget* parent, QSize area);
  void setFrame(const Image& frame);
  void setNight(bool night);
  // Frame pixels per window pixel: 1, or more for a picture shown scaled down.
  double frameScale() const { return frameScale_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize area_;
  QImage image_;
  double frameScale_ = 1.0;
  bool night_ = false;
};

class TOrvane10f : public QWidget, public Display, public WindowControls {
 public:
  // The message log's time stamps read `clock`.
  explicit TOrvane10f(Clock& clock);
  ~TOrvane10f() override;

  // Connects every control to its routine; called once, when they exist.
  void bind(ControlTable table);
  // Runs the routine bound to `control` as the operator's gesture would, and a press on the
  // picture: for tools and tests that drive the program without a mouse.
  void operate(Control control, const ControlInput& input = {});
  // `x`, `y` in frame pixels.
  void pressPicture(int x, int y);
  // The acquire action: the search box on the object that stays put in the picture.
  void acquire();
  // Night vision's red picture.
  void setNight(bool night);
  // Every log line also goes to `out` (the session log); null for none.
  void copyLogTo(std::ostream* out) { logCopy_ = out; }

  // Display
  using QWidget::show;
  void show(Control control, std::string_view text) override;
  std::string caption(Control control) const override;
  std::string text(Control control) const override;
  void setText(Control control, std::string_view text) override;
  std::vector<std::string> memoLines() const override;
  void setMemoLines(const std::vector<std::string>& lines) override;
  int sliderPosition() const override;
  void setSliderPosition(int position) override;
  void showFrame(const Image& frame) override;
  void log(std::string_view message) override;

  // WindowControls
  void setChecked(Control box, bool checked) override;
  bool isChecked(Control box) const override;
  void selectRadioItem(int item) override;
  int radioItem() const override;

  QWidget* control(Control control) const;
  QPlainTextEdit* messageLog() const;
  const PictureArea* picture() const { return picture_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void setTabOrder();
  QLabel* addLabel(Control name, const char* objectName, int x, int y, int w, int h, const char* caption);
  template <typename Button>
  Button* addButton(Control name, const char* objectName, int x, int y, int w, int h, const char* caption);

  PictureArea* picture_ = nullptr;
  MessageLog* messageLog_ = nullptr;
  std::ostream* logCopy_ = nullptr;
  QButtonGroup* radioGroup_ = nullptr;
  std::map<Control, QWidget*> controls_;
  Clock& clock_;
  ControlTable table_;
  // The routines of the controls whose gestures arrive through the event filter.
  std::map<QObject*, const ControlRow*> heldButtons_;
  std::map<QObject*, const ControlRow*> keyedBoxes_;
  std::string lastStatus_;
};

}  // namespace orv
