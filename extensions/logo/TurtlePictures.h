// The pictures of the turtle board: the green turtle seen from above (head towards the top, on
// white, a white ring in the middle of its shell) and the banner of the bottom panel.
#pragma once

#include <QImage>

namespace vxlogo {

// size x size pixels, 24 bits per pixel, the ring's centre at (pivotX, pivotY).
QImage TurtlePicture(int size, int pivotX, int pivotY);
QImage BannerPicture();  // 130 x 40

}  // namespace vxlogo
