#include "workbench/canvasview/FlowchartCanvas.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "language/text/Cp1250.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/document/WorkbenchState.h"

namespace quilo {

TFlowchartCanvas::TFlowchartCanvas(TCanvasState &model, QWidget *parent)
    : QWidget(parent), ModelRef(model), EditorObj(ModelRef, Memory, Switches), Stamps(new TShapeStamps) {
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

TFlowchartCanvas::~TFlowchartCanvas() = default;

QImage TFlowchartCanvas::ScreenBuffer() const {
  if (Buffer.isNull()) return QImage();
  return Buffer.copy(kBorder, kBorder, Buffer.width() - 2 * kBorder, Buffer.height() - 2 * kBorder);
}

void TFlowchartCanvas::EnsureBuffer() {
  QSize size = this->size();
  if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
    size = size.expandedTo(screen->size());
  size += QSize(2 * kBorder, 2 * kBorder);
  if (Buffer.size() != size) {
    Buffer = QImage(size, QImage::Format_RGB32);
    Buffer.fill(Qt::white);
    ScreenKey = 0;
  }
}

namespace {

// The part of the document that reaches a buffer of this size, with room for the pixels that the
// playing rounds and the pens that stand out of a shape. False when the view shows no scale.
bool ScreenPart(const QSize &buffer, int32_t originX, int32_t originY, double zoomPercent, TIntRect &part) {
  const double s = zoomPercent / 100.0;
  if (!(s > 0) || !std::isfinite(s)) return false;
  const double margin = 12 + std::ceil(2 * s);
  auto clamp = [](double v) { return static_cast<int32_t>(std::clamp(v, -2.0e9, 2.0e9)); };
  part.Left = clamp(std::floor((-margin - originX) / s) - 2);
  part.Top = clamp(std::floor((-margin - originY) / s) - 2);
  part.Right = clamp(std::ceil((buffer.width() + margin - originX) / s) + 2);
  part.Bottom = clamp(std::ceil((buffer.height() + margin - originY) / s) + 2);
  return true;
}

uint64_t Mix(uint64_t h, uint64_t v) {
  h = (h ^ v) * 0x9E3779B97F4A7C15ULL;
  return h ^ (h >> 29);
}

}  // namespace

void TFlowchartCanvas::RenderDocument(uint8_t mode) {
  TRenderContext ctx{ModelRef, EditorObj.State, Memory, Anchor, Switches, EditorObj.GetAnalysis(), IsInClipboard};
  if (mode == rmDocument || mode == rmSelection) {
    RecordDocument(ctx, mode, Picture, SharedTextMetrics());
    return;
  }
  EnsureBuffer();
  const double z = ModelRef.ZoomPercent;
  const int32_t originX = ScreenOrigin(ModelRef.OffsetX, z), originY = ScreenOrigin(ModelRef.OffsetY, z);
  TIntRect part;
  TRecordScope scope;
  // The screen shows a part of a large document: only that part is recorded for it.
  const QSize shown = Buffer.size() - QSize(2 * kBorder, 2 * kBorder);
  if (ScreenPart(shown, originX, originY, z, part)) scope.Only = &part;
  scope.TextScale = z / 100.0;
  scope.MinTextPixels = kScreenTextPixels;
  const bool resized = RecordDocument(ctx, mode, Picture, SharedTextMetrics(), &scope);
  // A block that its text made larger or smaller moves the document's edges: the picture's size,
  // which the navigator scales into its miniature, follows them (the change mark does not).
  if (resized) {
    MeasureExtents(ModelRef);
    Picture.Width = ModelRef.DocWidth;
    Picture.Height = ModelRef.DocHeight;
  }

  if (Held) {
    RenderAsked = true;
    return;
  }
  const TEditorState &st = EditorObj.State;
  const bool pressing = st.PressState != kPressNone || st.Dragging == 1;
  const bool clear = !pressing || Switches.HelperNodeTool || st.Panning == 1;
  if (st.Dragging != 1) DocumentKeyValue = scope.Key;
  uint64_t key =
      Mix(scope.Key, (static_cast<uint64_t>(static_cast<uint32_t>(originX)) << 32) | static_cast<uint32_t>(originY));
  uint64_t zoomBits = 0;
  static_assert(sizeof zoomBits == sizeof z);
  std::memcpy(&zoomBits, &z, sizeof z);
  key = Mix(key, zoomBits);
  key = Mix(key, (static_cast<uint64_t>(Buffer.width()) << 32) | static_cast<uint32_t>(Buffer.height()));
  key |= 1;
  // A render that would show again what the buffer shows (a second render of the same change)
  // leaves the buffer and the screen as they are. While a button is held the buffer keeps what
  // was drawn before, so every render then draws.
  if (pressing || !clear || resized || key != ScreenKey) {
    if (clear) Buffer.fill(Qt::white);
    {
      QPainter p(&Buffer);
      PlayPicture(p, Picture, originX + kBorder, originY + kBorder, z / 100.0, z / 100.0, Stamps.get());
    }
    update();
    ScreenKey = pressing ? 0 : key;
    if (ScreenPictureMade) ScreenPictureMade();
  }
  if (NavigatorExists && NavigatorRedraw && (st.PressState == kPressNone || ModelRef.EditTool == kToolPan))
    NavigatorRedraw();
}

void TFlowchartCanvas::HoldScreen(bool held) {
  Held = held;
  if (held) return;
  const bool render = RenderAsked, navigator = NavigatorAsked;
  RenderAsked = NavigatorAsked = false;
  if (render)
    RenderDocument(rmScreen);
  else if (navigator)
    RedrawNavigator();
}

void TFlowchartCanvas::RedrawNavigator() {
  if (Held)
    NavigatorAsked = true;
  else if (NavigatorRedraw)
    NavigatorRedraw();
}

uint64_t TFlowchartCanvas::RecordWholeDocument(TRecordScope &scope,
                                               const std::function<void(const TPicture &)> &take) {
  const int32_t lineHeight = Memory.LineHeight, lastTrackValid = Memory.LastTrackValid;
  const TIntRect lastTrackRect = Memory.LastTrackRect;
  TEditorState state = EditorObj.State;
  state.PressState = kPressNone;
  state.Dragging = 0;
  TRenderContext ctx{ModelRef, state, Memory, Anchor, Switches, EditorObj.GetAnalysis(), IsInClipboard};
  TPicture part;
  scope.FlushCommands = 4096;
  scope.Flush = take;
  // Blocks drawn for the first time settle their sizes here as in a screen render.
  if (RecordDocument(ctx, rmScreen, part, SharedTextMetrics(), &scope)) MeasureExtents(ModelRef);
  take(part);
  Memory.LineHeight = lineHeight;
  Memory.LastTrackRect = lastTrackRect;
  Memory.LastTrackValid = lastTrackValid;
  return scope.Key;
}

uint64_t TFlowchartCanvas::DrawWholeDocument(QPainter &painter, double originX, double originY, double scaleX,
                                             double scaleY) {
  TRecordScope scope;
  // In the miniature a text below four pixels is a grey smear.
  scope.TextScale = scaleY;
  scope.MinTextPixels = kMiniatureTextPixels;
  return RecordWholeDocument(scope, [&](const TPicture &picture) {
    PlayPicture(painter, picture, originX, originY, scaleX, scaleY, Stamps.get());
  });
}

bool TFlowchartCanvas::DrawnExtent(TIntRect &box) {
  bool any = false;
  TRecordScope scope;
  RecordWholeDocument(scope, [&](const TPicture &picture) { AddPictureExtent(picture, box, any); });
  return any;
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
    p.drawImage(QPoint(0, 0), Buffer,
                QRect(kBorder, kBorder, Buffer.width() - 2 * kBorder, Buffer.height() - 2 * kBorder));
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
