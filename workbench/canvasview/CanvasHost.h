// What the canvas room needs of the window that holds the flowchart canvas and its navigator.
#pragma once

class QWidget;

namespace quilo {

struct TCanvasHost {
  // The drawing area's widget and the navigator's: the canvas and navigator once made.
  virtual QWidget *CanvasWidget() const = 0;
  virtual QWidget *NavigatorWidget() const = 0;

 protected:
  ~TCanvasHost() = default;
};

}  // namespace quilo
