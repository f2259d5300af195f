// Save dialogs described by a filter in the "description|pattern|description|pattern" form:
// the descriptions are shown as written, the patterns decide which files are listed, and the
// chosen filter is reported by its 1-based position. Not a native dialog, so it looks and
// behaves the same everywhere (and tests can answer it).
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace quilo {

// Sets up dialog as a save dialog for the filter (see above) and the title (empty: the default).
void SetUpSaveDialog(QFileDialog &dialog, const QString &filter, const QString &title = QString());
// 1-based position of the filter the user chose in a dialog set up by SetUpSaveDialog.
int SelectedFilterIndex(const QFileDialog &dialog);

}  // namespace quilo
