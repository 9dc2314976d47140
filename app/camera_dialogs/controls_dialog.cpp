/*
 * Builds a window with one row a camera setting: name, slider and current number. The settings are
 * read once, when the window is built; after that each slider movement goes straight to the
 * camera, and nothing is read back.
 */
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include "app/camera_dialogs/camera_dialogs.h"
#include "app/camera_dialogs/dialog_window.h"
#include "core/ports/frame_source.h"

namespace orv {

void ShowControlsDialog(QWidget* parent, FrameSource& source) {
  // Tested before the search for an open window, so with no camera an open one is not raised
  // either.
  if (!source.connected()) return;
  if (RaiseOpenDialog(parent, kControlsDialogName) != nullptr) return;

  QDialog* dialog = NewDialog(parent, kControlsDialogName, QStringLiteral("Camera settings"));
  auto* grid = new QGridLayout(dialog);
  const std::vector<CameraControl> controls = source.controls();
  if (controls.empty()) {
    grid->addWidget(new QLabel(QStringLiteral("The camera offers no settings."), dialog), 0, 0);
  }
  int row = 0;
  for (const auto& control : controls) {
    auto* slider = new QSlider(Qt::Horizontal, dialog);
    slider->setObjectName(QString::fromStdString(control.id));
    slider->setMinimumWidth(200);
    // The range and value go in before the slider is connected, so that building the
    // window sends nothing to the camera.
    slider->setRange(control.minimum, control.maximum);
    slider->setSingleStep(control.step);
    slider->setPageStep(control.step);
    // The slider clamps to its range, so the range must be set first: a value of 200 would become
    // 99 under Qt's default 0 to 99.
    slider->setValue(control.value);
    auto* value = new QLabel(QString::number(control.value), dialog);
    value->setMinimumWidth(50);
    // Copied for the closure, because the list of controls is gone once this function returns.
    const std::string id = control.id;
    QObject::connect(slider, &QSlider::valueChanged, dialog, [&source, id, value](int position) {
      value->setNum(position);
      source.setControl(id, position);
    });
    // The driver names its controls: its text is shown as characters, never as markup.
    auto* name = new QLabel(QString::fromStdString(control.label), dialog);
    name->setTextFormat(Qt::PlainText);
    grid->addWidget(name, row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(value, row, 2);
    ++row;
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  // With no settings the message fills row 0 and the buttons go to row 1.
  grid->addWidget(buttons, row + 1, 0, 1, 3);
  dialog->show();
}

}  // namespace orv
