/*
 * Recolours the whole application red on black and later gives the former colours back. Turning on
 * saves the application palette, darkens the widgets that exist and installs an event filter that
 * catches others as they show; turning off removes the filter and restores both the application
 * palette and the palettes that single widgets had of their own.
 */
#include "app/night_scheme.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace orv {

QPalette NightPalette() {
  const QColor black(0, 0, 0), text(0xA0, 0, 0), bright(NightRedLimit, 0, 0), faint(0x60, 0, 0);
  QPalette palette(black);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    // Disabled text is 0x60 red against 0xA0 in the other two groups, so a greyed-out control
    // still reads as one.
    const QColor ink = disabled ? faint : text;
    palette.setColor(group, QPalette::Window, black);
    palette.setColor(group, QPalette::WindowText, ink);
    palette.setColor(group, QPalette::Base, black);
    palette.setColor(group, QPalette::AlternateBase, QColor(0x10, 0, 0));
    palette.setColor(group, QPalette::Text, ink);
    palette.setColor(group, QPalette::Button, QColor(0x24, 0, 0));
    palette.setColor(group, QPalette::ButtonText, ink);
    palette.setColor(group, QPalette::BrightText, bright);
    palette.setColor(group, QPalette::Light, QColor(0x50, 0, 0));
    palette.setColor(group, QPalette::Midlight, QColor(0x3C, 0, 0));
    palette.setColor(group, QPalette::Mid, QColor(0x2C, 0, 0));
    palette.setColor(group, QPalette::Dark, QColor(0x18, 0, 0));
    palette.setColor(group, QPalette::Shadow, black);
    palette.setColor(group, QPalette::Highlight, QColor(0x58, 0, 0));
    palette.setColor(group, QPalette::HighlightedText, bright);
    palette.setColor(group, QPalette::ToolTipBase, QColor(0x10, 0, 0));
    palette.setColor(group, QPalette::ToolTipText, ink);
    palette.setColor(group, QPalette::PlaceholderText, faint);
    palette.setColor(group, QPalette::Link, text);
    palette.setColor(group, QPalette::LinkVisited, faint);
  }
  return palette;
}

NightScheme::NightScheme(std::function<void(bool)> onChange) : onChange_(std::move(onChange)) {}

NightScheme::~NightScheme() {
  // apply works through qApp, so a scheme that is still on has to go before the QApplication does.
  if (on_) apply(false);
}

void NightScheme::darken(QWidget* widget) {
  // setPalette below sets WA_SetPalette as well; the contains check keeps a second darkening from
  // replacing the saved day palette.
  if (widget->testAttribute(Qt::WA_SetPalette) && !ownPalettes_.contains(widget))
    ownPalettes_[widget] = {QPointer<QWidget>(widget), widget->palette()};
  widget->setPalette(NightPalette());
}

void NightScheme::set(bool on) {
  // Without this return a second "on" would save the night palette as the day's.
  if (on == on_) return;
  apply(on);
  if (onChange_) onChange_(on);
}

void NightScheme::apply(bool on) {
  on_ = on;
  if (on) {
    dayPalette_ = QApplication::palette();
    QApplication::setPalette(NightPalette());
    for (QWidget* widget : QApplication::allWidgets()) darken(widget);
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
    QApplication::setPalette(dayPalette_);
    // An empty palette makes each widget inherit again. The saved ones follow, since this loop
    // would wipe them.
    for (QWidget* widget : QApplication::allWidgets()) widget->setPalette(QPalette());
    for (auto& [key, own] : ownPalettes_)
      if (own.first) own.first->setPalette(own.second);
    ownPalettes_.clear();
  }
}

bool NightScheme::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    // A widget already dark is left alone when it is hidden and shown again.
    if (widget->palette() != NightPalette()) darken(widget);
  }
  return false;
}

}  // namespace orv
