// Pictures on the system clipboard: a PNG image and the same drawing as SVG, in one offer.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>

class QPainter;

namespace quilo {

// Offers the image and an SVG of the same size drawn by drawVector (on a white background), and
// the enhanced metafile when one is given.
void PutPictureOnClipboard(const QImage &image, const std::function<void(QPainter &)> &drawVector,
                           const QByteArray &emf = {});
// The same without the image: only the SVG of the given size, and the metafile when given.
void PutDrawingOnClipboard(const QSize &size, const std::function<void(QPainter &)> &drawVector,
                           const QByteArray &emf = {});

}  // namespace quilo
