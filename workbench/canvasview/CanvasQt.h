// The Qt side of the canvas: colours, fonts, text measuring and the replay of a picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Cp1250Text.h"
#include "platform/WindowsColor.h"
#include "workbench/canvas/CanvasPicture.h"

namespace quilo {

// Installed face for a Windows font name ("Arial CE" -> "Liberation Sans", ...).
QString MapFontFamily(const std::string &windowsName);
// The face a stored font name is drawn with on this machine: a font dialog opens on it.
QString DrawnFontFamily(const std::string &windowsName);
// The name to store after a font dialog: the stored one while its drawn face was kept, so a
// document's "Courier New" is not replaced by the stand-in that draws it.
std::string ChosenFontName(const std::string &stored, const QString &chosenFamily);
// Point size at 96 pixels per inch as the pixel size of the em, scaled.
QFont MakeQFont(const TFontState &font, double scale = 1.0);

class TQtTextMetrics : public TTextMetrics {
 public:
  int32_t LineWidth(const TFontState &font, const std::string &line) override;
  int32_t LineHeight(const TFontState &font) override;

 private:
  struct Entry {
    std::string Name;
    int32_t Size;
    bool Bold;
    QFont Font;
    QFontMetrics Metrics;
    int32_t Height;
    std::unordered_map<std::string, int32_t> Widths;
  };
  Entry &Find(const TFontState &font);
  std::vector<std::unique_ptr<Entry>> Entries;
  Entry *Last = nullptr;
};

// One text-metrics object for the whole program (fonts and widths stay cached).
TQtTextMetrics &SharedTextMetrics();

// The small pictures the flowchart lays over blocks (indexes of the main window's image list).
const QImage &CanvasMiniImage(int32_t index);

// Plays the picture so that document point (p, q) lands at (originX + p * scaleX, originY + q * scaleY).
void PlayPicture(QPainter &painter, const TPicture &picture, double originX, double originY,
                 double scaleX, double scaleY);

}  // namespace quilo
