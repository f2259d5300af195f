// The flowchart editor's drawing surface: the off-screen buffer, the document picture, the mouse,
// and the tool, grid, view and alignment actions of the main window.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "workbench/canvas/CanvasEditor.h"
#include "workbench/canvas/CanvasPicture.h"
#include "workbench/canvas/FlowchartRender.h"

namespace quilo {

class TShapeStamps;

// Texts whose font would be drawn smaller than this many pixels only smear grey pixels: the screen
// leaves them out far out, the navigator's miniature a little sooner. Prints and exports keep them.
constexpr int32_t kScreenTextPixels = 3;
constexpr int32_t kMiniatureTextPixels = 4;

class TFlowchartCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TFlowchartCanvas(TCanvasState &model, QWidget *parent = nullptr);
  ~TFlowchartCanvas() override;

  // The only way to update the flowchart picture (0 screen, 1 screen while panning during a run,
  // 5 the whole document, 6 the internal clipboard's blocks).
  void RenderDocument(uint8_t mode);

  // After a screen render it holds what reaches the screen buffer; after a render of the whole
  // document or the clipboard's blocks, all of it.
  const TPicture &DocumentPicture() const { return Picture; }
  // While held, screen renders record (the blocks' sizes settle) but neither the buffer nor the
  // navigator changes; the release renders once when anything asked for it.
  void HoldScreen(bool held);
  bool ScreenHeld() const { return Held; }
  // A copy of the off-screen bitmap as the editor shows it.
  QImage ScreenBuffer() const;
  // The bitmap has a border of this many pixels that is never shown: every small shape that
  // reaches the shown part stands whole inside it, so that it can be copied from a stamp.
  static constexpr int kBorder = 40;
  int32_t LineHeight() const { return Memory.LineHeight; }
  // The document picture drawn at a scale (1 = document units) on white.
  QImage PictureImage(double scale = 1.0) const;
  // The whole document as a screen render draws it, played so that document point (p, q) lands
  // at (originX + p * scaleX, originY + q * scaleY); texts too small to read are left out.
  // The result is the drawing's key.
  uint64_t DrawWholeDocument(QPainter &painter, double originX, double originY, double scaleX, double scaleY);
  // The box (document units) of everything a screen render of the whole document draws, every
  // text included: a condition's points and labels stand beyond the blocks. False when nothing
  // is drawn.
  bool DrawnExtent(TIntRect &box);
  // Equal keys: the same drawing of the whole document. This one is the last screen render's.
  uint64_t DocumentKey() const { return DocumentKeyValue; }

  TCanvasEditor &Editor() { return EditorObj; }
  TCanvasState &Model() const { return ModelRef; }
  void SetAnalysis(const TAnalysisOverlay *analysis) { EditorObj.SetAnalysis(analysis); }

  TRenderMemory Memory;
  TTextAnchor Anchor;
  TViewSwitches Switches;
  std::function<bool(int32_t)> IsInClipboard;
  std::function<void()> NavigatorRedraw;  // after each screen render
  // The navigator is to be drawn: now, or when the screen is released.
  void RedrawNavigator();
  bool NavigatorExists = true;
  // After a screen render that put a new picture into the screen buffer (a render that would
  // show what the buffer already shows leaves it alone).
  std::function<void()> ScreenPictureMade;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  void EnsureBuffer();
  // Records the whole document as a screen render draws it, handing the picture to take in
  // parts; the drawing's memory and the press stay the screen's. Returns the drawing's key.
  uint64_t RecordWholeDocument(TRecordScope &scope, const std::function<void(const TPicture &)> &take);
  TCanvasState &ModelRef;
  TCanvasEditor EditorObj;
  TPicture Picture;
  QImage Buffer;
  std::unique_ptr<TShapeStamps> Stamps;
  uint64_t DocumentKeyValue = 0;
  bool Held = false, RenderAsked = false, NavigatorAsked = false;
  uint64_t ScreenKey = 0;  // what the buffer shows, 0 unknown
};

}  // namespace quilo
