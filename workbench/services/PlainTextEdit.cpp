/*
 * Makes a QTextEdit that never takes rich text. Paste and drop are accepted only when the source
 * offers text. The text is then inserted as plain text, and QTextEdit's own insertion is never
 * called.
 */
#include "workbench/services/PlainTextEdit.h"

#include <QMimeData>

namespace quilo {

TPlainTextEdit::TPlainTextEdit(QWidget *parent) : QTextEdit(parent) { setAcceptRichText(false); }

bool TPlainTextEdit::canInsertFromMimeData(const QMimeData *source) const { return source && source->hasText(); }

void TPlainTextEdit::insertFromMimeData(const QMimeData *source) {
  // The base insertion is not called, so the read-only check has to be made here. A missing
  // source, no text or empty text inserts nothing.
  if (!source || !source->hasText() || isReadOnly()) return;
  const QString text = source->text();
  if (!text.isEmpty()) insertPlainText(text);
}

}  // namespace quilo
