// Rich text (RTF) files of the workbench's text boxes: their text in code page 1250 with the
// colours and bold runs it is shown in, under one font.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace quilo {

// The whole document as RTF; FontName and PointSize name the font the text is shown in.
QByteArray WriteRichText(const QTextDocument &doc, const QString &fontName, int pointSize);

// True when the bytes begin as an RTF file does.
bool IsRichText(const QByteArray &bytes);

// Replaces the document's text with that of the RTF (colours and bold runs kept, everything
// else RTF can say left out). False, with the document unchanged, when the bytes are not RTF or
// their groups do not close.
bool ReadRichText(const QByteArray &rtf, QTextDocument &doc);

}  // namespace quilo
