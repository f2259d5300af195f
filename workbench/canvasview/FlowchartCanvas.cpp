#include "workbench/canvasview/FlowchartCanvas.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "language/text/Cp1250.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/document/WorkbenchState.h"

namespace quilo {

TCanvasModel BindCanvasModel(TWorkbenchState &s) {
  TCanvasModel m;
  m.Bloki = &s.Bloki;
  m.ActiveDocument = &s.ActiveDocument;
  m.DocumentResetting = &s.DocumentResetting;
  m.CurrentBlock = &s.CurrentBlock;
  m.MultiSelection = &s.MultiSelection;
  m.SelectionCount = &s.SelectionCount;
  m.SelectionLeft = &s.SelectionLeft;
  m.SelectionTop = &s.SelectionTop;
  m.SelectionRight = &s.SelectionRight;
  m.SelectionBottom = &s.SelectionBottom;
  m.EditTool = &s.EditTool;
  m.GridSize = &s.GridSize;
  m.OffsetX = &s.OffsetX;
  m.OffsetY = &s.OffsetY;
  m.ZoomPercent = &s.ZoomPercent;
  m.DocMinX = &s.DocMinX;
  m.DocMaxX = &s.DocMaxX;
  m.DocMinY = &s.DocMinY;
  m.DocMaxY = &s.DocMaxY;
  m.DocWidth = &s.DocWidth;
  m.DocHeight = &s.DocHeight;
  m.BreakPoints = [&s]() -> TBreakPointArray {
    const TOtwartePliki *doc = s.ActiveRecord();
    return doc ? doc->BreakPoints : nullptr;
  };
  return m;
}

TFlowchartCanvas::TFlowchartCanvas(const TCanvasModel &model, QWidget *parent)
    : QWidget(parent), ModelRef(model), EditorObj(ModelRef, Memory, Switches) {
  setObjectName("PaintBoxEdytor");
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  EditorObj.Hooks.Render = [this](uint8_t mode) { RenderDocument(mode); };
  EditorObj.Hooks.ComputeDocumentExtents = [this] { MeasureExtents(ModelRef); };
  EditorObj.Hooks.ComputeExtentsKeepMark = [this] { MeasureExtents(ModelRef); };
  EditorObj.Hooks.ShowMessage = [this](const std::string &text) {
    QMessageBox::information(window(), QString::fromLatin1(kProgramTitle), FromCp1250(text));
  };
}

void TFlowchartCanvas::EnsureBuffer() {
  QSize size = this->size();
  if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
    size = size.expandedTo(screen->size());
  if (Buffer.size() != size) {
    Buffer = QImage(size, QImage::Format_RGB32);
    Buffer.fill(Qt::white);
  }
}

void TFlowchartCanvas::RenderDocument(uint8_t mode) {
  TRenderContext ctx{ModelRef, EditorObj.State, Memory, Anchor, Switches, EditorObj.GetAnalysis(), IsInClipboard};
  const bool resized = RecordDocument(ctx, mode, Picture, SharedTextMetrics());
  if (mode == rmDocument || mode == rmSelection) return;
  // A block that its text made larger or smaller moves the document's edges: the picture's size,
  // which the navigator scales into its miniature, follows them (the change mark does not).
  if (resized) {
    MeasureExtents(ModelRef);
    Picture.Width = *ModelRef.DocWidth;
    Picture.Height = *ModelRef.DocHeight;
  }

  EnsureBuffer();
  const TEditorState &st = EditorObj.State;
  const bool pressing = st.PressState != kPressNone || st.Dragging == 1;
  if (!pressing || Switches.HelperNodeTool || st.Panning == 1) Buffer.fill(Qt::white);
  const double z = *ModelRef.ZoomPercent;
  {
    QPainter p(&Buffer);
    PlayPicture(p, Picture, ScreenOrigin(*ModelRef.OffsetX, z), ScreenOrigin(*ModelRef.OffsetY, z), z / 100.0,
                z / 100.0);
  }
  update();
  if (NavigatorExists && NavigatorRedraw && (st.PressState == kPressNone || *ModelRef.EditTool == kToolPan))
    NavigatorRedraw();
}

QImage TFlowchartCanvas::PictureImage(double scale) const {
  const int w = std::max(1, static_cast<int>(Picture.Width * scale) + 1);
  const int h = std::max(1, static_cast<int>(Picture.Height * scale) + 1);
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  PlayPicture(p, Picture, 0, 0, scale, scale);
  return img;
}

void TFlowchartCanvas::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (Buffer.isNull())
    p.fillRect(rect(), Qt::white);
  else
    p.drawImage(0, 0, Buffer);
}

void TFlowchartCanvas::resizeEvent(QResizeEvent *) {
  EnsureBuffer();
  RenderDocument(rmScreen);
}

namespace {
TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return TMouseButton::Right;
  if (b == Qt::MiddleButton) return TMouseButton::Middle;
  return TMouseButton::Left;
}
}  // namespace

void TFlowchartCanvas::mousePressEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  EditorObj.MouseDown(ButtonOf(e->button()), e->modifiers() & Qt::ControlModifier,
                      e->modifiers() & Qt::ShiftModifier, pos.x(), pos.y());
}

void TFlowchartCanvas::mouseMoveEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  EditorObj.MouseMove(e->modifiers() & Qt::ControlModifier, e->modifiers() & Qt::ShiftModifier, pos.x(), pos.y());
}

void TFlowchartCanvas::mouseReleaseEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  EditorObj.MouseUp(ButtonOf(e->button()), e->modifiers() & Qt::ControlModifier,
                    e->modifiers() & Qt::ShiftModifier, pos.x(), pos.y());
}

void TFlowchartCanvas::mouseDoubleClickEvent(QMouseEvent *e) {
  // A double click is a press of its own for the editing rules; nothing more happens.
  mousePressEvent(e);
}

}  // namespace quilo
