/*
 * Shows the camera's formats as a list and hands the chosen one back to the camera. List rows and
 * the formats vector share one order, so a row number serves as the index. Applying leaves the
 * window open for another choice.
 */
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/camera_dialogs/camera_dialogs.h"
#include "app/camera_dialogs/dialog_window.h"
#include "core/ports/frame_source.h"

namespace orv {
namespace {

QString FormatText(const FrameFormat& format) {
  // The pixel format goes in last, so a percent sign and digit in the driver's text cannot be
  // taken for a later placeholder.
  return QStringLiteral("%1 x %2  %3")
      .arg(format.width)
      .arg(format.height)
      .arg(QString::fromStdString(format.pixelFormat));
}

}  // namespace

void ShowFormatDialog(QWidget* parent, FrameSource& source) {
  if (!source.connected()) return;
  if (RaiseOpenDialog(parent, kFormatDialogName) != nullptr) return;

  QDialog* dialog = NewDialog(parent, kFormatDialogName, QStringLiteral("Camera format"));
  auto* layout = new QVBoxLayout(dialog);
  const std::vector<FrameFormat> formats = source.formats();
  if (formats.empty()) {
    layout->addWidget(new QLabel(QStringLiteral("The camera offers no fixed formats to pick from."), dialog));
  }
  auto* list = new QListWidget(dialog);
  for (const auto& format : formats) list->addItem(FormatText(format));
  list->setVisible(!formats.empty());
  layout->addWidget(list);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Apply | QDialogButtonBox::Close, dialog);
  layout->addWidget(buttons);
  QPushButton* apply = buttons->button(QDialogButtonBox::Apply);
  apply->setEnabled(false);

  // Holds its own copy of the formats, as the window outlives this function. A list with no
  // current row gives -1, which the range test turns into no action.
  auto applyChosen = [list, formats, &source] {
    const int row = list->currentRow();
    if (row >= 0 && row < static_cast<int>(formats.size())) source.setFormat(formats[row]);
  };
  // Apply starts disabled and follows the current row.
  QObject::connect(list, &QListWidget::currentRowChanged, apply,
                   [apply](int row) { apply->setEnabled(row >= 0); });
  QObject::connect(apply, &QPushButton::clicked, dialog, applyChosen);
  QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, applyChosen);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
  dialog->show();
}

}  // namespace orv
