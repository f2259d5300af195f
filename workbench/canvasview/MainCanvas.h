// The main window's flowchart canvas and navigator, for the rest of the workbench.
#pragma once

#include <cstdint>

namespace quilo {

class TFlowchartCanvas;
class TNavigator;

// Null before the main window has made them.
TFlowchartCanvas *MainCanvas();
TNavigator *MainNavigator();

// The only way to update the flowchart picture: 0 screen, 1 screen while panning during a run,
// 5 the whole document, 6 the internal clipboard's blocks.
void RenderDocument(uint8_t mode);
void DrawNavigator();
// The editor's press and drag state after the document was reset or its selection cleared.
void EndCanvasPress();
void EndCanvasDrag();

}  // namespace quilo
