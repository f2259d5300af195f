// The File menu's printing and picture export of the active flowchart.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QPrinter;

namespace quilo {

struct TPicture;

// The printer the print and page-setup dialogs work on; it keeps its settings for the session.
QPrinter &MainPrinter();

// The largest document side, in units, that is exported as a picture of pixels (twice that for
// the file): beyond it the picture would take gigabytes.
inline constexpr int kMaxExportSide = 16384;

// The whole picture at twice its size, 24 bits on white; a null image when it has no size or
// cannot be held.
QImage DoubleSizeImage(const TPicture &picture, int docWidth, int docHeight);
// The picture as an enhanced metafile of docWidth x docHeight pixels.
QByteArray PictureEmf(const TPicture &picture, int docWidth, int docHeight);

// Appends ".emf" / ".jpg" unless the lower-cased name already holds it anywhere.
QString ExportFileName(const QString &name, int filterIndex);

}  // namespace quilo
