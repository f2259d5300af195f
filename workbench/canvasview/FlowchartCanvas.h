// The flowchart editor's drawing surface: the off-screen buffer, the document picture, the mouse,
// and the tool, grid, view and alignment actions of the main window.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QWidget>
#include <functional>
#include <vector>

#include "workbench/canvas/CanvasEditor.h"
#include "workbench/canvas/CanvasPicture.h"
#include "workbench/canvas/FlowchartRender.h"

namespace quilo {

class TWorkbenchState;

// Binds the canvas to the document state of the workbench.
TCanvasModel BindCanvasModel(TWorkbenchState &state);

class TFlowchartCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TFlowchartCanvas(const TCanvasModel &model, QWidget *parent = nullptr);

  // The only way to update the flowchart picture (0 screen, 1 screen while panning during a run,
  // 5 the whole document, 6 the internal clipboard's blocks).
  void RenderDocument(uint8_t mode);

  const TPicture &DocumentPicture() const { return Picture; }
  const QImage &ScreenBuffer() const { return Buffer; }
  int32_t LineHeight() const { return Memory.LineHeight; }
  // The document picture drawn at a scale (1 = document units) on white.
  QImage PictureImage(double scale = 1.0) const;

  TCanvasEditor &Editor() { return EditorObj; }
  const TCanvasModel &Model() const { return ModelRef; }
  void SetAnalysis(const TAnalysisOverlay *analysis) { EditorObj.SetAnalysis(analysis); }

  TRenderMemory Memory;
  TTextAnchor Anchor;
  TViewSwitches Switches;
  std::function<bool(int32_t)> IsInClipboard;
  std::function<void()> NavigatorRedraw;  // after each screen render
  bool NavigatorExists = true;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  void EnsureBuffer();
  TCanvasModel ModelRef;
  TCanvasEditor EditorObj;
  TPicture Picture;
  QImage Buffer;
};

}  // namespace quilo
