#pragma once
// What the two camera windows share: a non-modal window, owned by the main window and
// deleted when closed, or the one already open brought to the front.

#include <QDialog>
#include <QString>
#include <QWidget>

namespace orv {

// The open window of that name under `parent`, raised; nullptr when none is open.
inline QDialog* RaiseOpenDialog(QWidget* parent, const char* name) {
  if (parent == nullptr) return nullptr;
  auto* open = parent->findChild<QDialog*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
  if (open == nullptr) return nullptr;
  open->show();
  open->raise();
  open->activateWindow();
  return open;
}

inline QDialog* NewDialog(QWidget* parent, const char* name, const QString& title) {
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setWindowTitle(title);
  dialog->setModal(false);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

}  // namespace orv
