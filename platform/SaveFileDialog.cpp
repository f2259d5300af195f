#include "platform/SaveFileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace quilo {

namespace {

// Qt reads a filter's patterns from its last parenthesised part, so each shown description gets
// its pattern appended in parentheses and the details are hidden again.
QStringList Descriptions(const QString &filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
  return out;
}

QStringList QtFilters(const QString &filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return out;
}

}  // namespace

void SetUpSaveDialog(QFileDialog &dialog, const QString &filter, const QString &title) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtFilters(filter));
  dialog.setProperty("quiloFilters", QtFilters(filter));
  dialog.setProperty("quiloFilterDescriptions", Descriptions(filter));
  if (!title.isEmpty()) dialog.setWindowTitle(title);
}

int SelectedFilterIndex(const QFileDialog &dialog) {
  const QStringList filters = dialog.property("quiloFilters").toStringList();
  // The dialog reports the filter with or without its hidden pattern.
  const QString selected = dialog.selectedNameFilter();
  qsizetype i = filters.indexOf(selected);
  if (i < 0) i = dialog.property("quiloFilterDescriptions").toStringList().indexOf(selected);
  return i < 0 ? 1 : int(i) + 1;
}

}  // namespace quilo
