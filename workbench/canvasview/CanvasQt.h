// The Qt side of the canvas: colours, fonts, text measuring and the replay of a picture.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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
  int32_t LineWidthOf(const TFontState &font, std::string_view line) override;
  int32_t LineHeight(const TFontState &font) override;

 private:
  // Widths are looked up by the line in place, without a string made for the look-up.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct Entry {
    std::string Name;
    int32_t Size;
    bool Bold;
    QFont Font;
    QFontMetrics Metrics;
    int32_t Height;
    std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>> Widths;
  };
  Entry &Find(const TFontState &font);
  std::vector<std::unique_ptr<Entry>> Entries;
  Entry *Last = nullptr;
};

// One text-metrics object for the whole program (fonts and widths stay cached).
TQtTextMetrics &SharedTextMetrics();

// Small shapes kept as the pixels that the painter sets for them. The same shape with the same
// pen and brush sets the same pixels wherever it stands whole inside the image, so a zoomed-out
// flowchart, thousands of shapes of a few pixels each, is drawn by copying instead of painting.
class TShapeStamps {
 public:
  // Whether the shapes of this painter can be stamped: it paints an image, unclipped and unmoved.
  bool Begin(QPainter &painter);
  // Sets the pixels of the shape (a rectangle, rounded rectangle, polygon or line in pixels) in
  // the image of the last Begin and is true; false when the painter has to draw it (a large
  // shape, one near the edge, a pen wider than a pixel or not plain).
  bool Draw(const TPictureCommand &command, const QRect &rect, const QPolygon &polygon, double penScale,
            double radiusX, double radiusY);

 private:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const;
  };
  struct Stamp {
    bool Usable = true;
    std::vector<std::pair<QPoint, QRgb>> Pixels;  // from the box's corner
  };
  std::unordered_map<std::string, Stamp, KeyHash, std::equal_to<>> Stamps;
  uchar *Bits = nullptr;
  qsizetype Stride = 0;
  int Width = 0, Height = 0;
};

// The box (document units) that a command draws in, before the pen's width: false for a shape
// without points.
bool CommandExtent(const TPicture &picture, const TPictureCommand &command, TIntRect &box);
// Widens box by the boxes of everything the picture draws; any tells whether box holds anything
// yet, and is set once it does.
void AddPictureExtent(const TPicture &picture, TIntRect &box, bool &any);

// Plays the picture so that document point (p, q) lands at (originX + p * scaleX, originY + q * scaleY).
// With stamps, small shapes are copied from them (the pixels are the same).
void PlayPicture(QPainter &painter, const TPicture &picture, double originX, double originY,
                 double scaleX, double scaleY, TShapeStamps *stamps = nullptr);

}  // namespace quilo
