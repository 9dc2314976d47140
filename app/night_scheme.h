#pragma once
// Night vision: red on black for every window of the program, its dialogs and the log
// included, so that the screen does not spoil eyes grown used to the dark. Nothing is
// brighter than a dim red; the camera picture is shown in red too.

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <functional>
#include <map>

namespace orv {

// The brightest red any colour of the scheme reaches.
inline constexpr int NightRedLimit = 0xB0;

QPalette NightPalette();

class NightScheme : public QObject {
 public:
  // `onChange` runs after each change with the new setting (to remember it, to tint the
  // picture).
  explicit NightScheme(std::function<void(bool)> onChange = {});
  // Gives the day back, without telling `onChange`: the setting is the operator's.
  ~NightScheme() override;

  void set(bool on);
  void toggle() { set(!on_); }
  bool on() const { return on_; }

 protected:
  // Widgets made while night vision is on (a dialog opened) get it as they first show.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void apply(bool on);
  void darken(QWidget* widget);

  bool on_ = false;
  std::function<void(bool)> onChange_;
  QPalette dayPalette_;
  // The widgets that had a palette of their own, with it, to give back by day.
  std::map<QWidget*, std::pair<QPointer<QWidget>, QPalette>> ownPalettes_;
};

}  // namespace orv
