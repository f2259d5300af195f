// Pixel routines of the turtle board: rounding, the turtle picture's rotation, lines without their
// end point and the border fill. All work on QImages of 32 (board) or 24 (pictures) bits per pixel.
#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>

namespace vxlogo {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double v);
// The same, as a 32-bit integer clamped to its range (not a number gives 0).
int32_t RoundToInt32(double v);

// Turns the 24-bit picture src by angle degrees (clockwise on screen) about (px, py) into dst,
// which gets src's size and 24 bits per pixel; pixels that come from outside src are white.
void ObrocBitmape(const QImage &src, QImage &dst, int px, int py, double angle);

// A one-pixel line from (x0, y0) towards (x1, y1), the end point left out; only the part inside
// the image is visited, however far away the ends are.
void DrawLine(QImage &image, int64_t x0, int64_t y0, int64_t x1, int64_t y1, QRgb color);

// Fills from (x, y) with fill, spreading (4-connected) over every pixel that is not border;
// nothing when the start is outside the image or already border. Iterative, never recursive.
void BorderFill(QImage &image, int x, int y, QRgb fill, QRgb border);

}  // namespace vxlogo
