/*
 * Builds QActions from the rows of kActionTable and hands out the main window's actions by object
 * name. TakeAction prefers an action already in the window and makes one from its row otherwise.
 */
#include "workbench/services/ActionTable.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>
#include <cstring>
#include <stdexcept>

#include "workbench/services/Pictures.h"

namespace quilo {

QAction *CreateAction(const TActionRow &row, QObject *owner) {
  auto *action = new QAction(QString::fromUtf8(row.Caption), owner);
  action->setObjectName(row.Name);
  // An empty Keys string means no shortcut; PortableText reads names like "Ctrl+F9" independently
  // of the locale.
  if (*row.Keys) action->setShortcut(QKeySequence(QString::fromLatin1(row.Keys), QKeySequence::PortableText));
  action->setProperty("category", row.Category);
  auto *widget = qobject_cast<QWidget *>(owner);
  // Drawn rows get the command's own image; others use the owner widget's style, or the
  // application's style when the owner is no widget.
  if (row.Picture == kDrawnPicture)
    action->setIcon(CommandImage(row.Name));
  else
    action->setIcon((widget ? widget->style() : QApplication::style())->standardIcon(row.Picture));
  if (*row.Hint) {
    action->setToolTip(QString::fromUtf8(row.Hint));
    action->setStatusTip(QString::fromUtf8(row.Hint));
  }
  if (widget) widget->addAction(action);
  return action;
}

QAction *TakeAction(QWidget *window, const char *name, QObject *owner) {
  if (window)
    if (auto *existing = window->findChild<QAction *>(name)) return existing;
  for (const TActionRow &row : kActionTable)
    if (std::strcmp(row.Name, name) == 0) return CreateAction(row, owner);
  // A name absent from the table is a programming error and throws std::logic_error.
  throw std::logic_error(std::string("no command named ") + name);
}

}  // namespace quilo
