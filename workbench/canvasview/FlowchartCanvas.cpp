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
    QMessageBox::information(window(), QString::fromLatin1(kWorkbenchTitle), Cp1250ToQString(text));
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
  RecordDocument(ctx, mode, Picture, SharedTextMetrics());
  if (mode == rmDocument || mode == rmSelection) return;

  EnsureBuffer();
  const TEditorState &st = EditorObj.State;
  const bool pressing = st.PressState != 0 || st.Dragging == 1;
  if (!pressing || Switches.HelperNodeTool || st.Panning == 1) Buffer.fill(Qt::white);
  const double z = *ModelRef.ZoomPercent;
  {
    QPainter p(&Buffer);
    PlayPicture(p, Picture, ScreenOrigin(*ModelRef.OffsetX, z), ScreenOrigin(*ModelRef.OffsetY, z), z / 100.0,
                z / 100.0);
  }
  update();
  if (NavigatorExists && NavigatorRedraw && (st.PressState == 0 || *ModelRef.EditTool == kToolPan))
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

TCanvasActions::TCanvasActions(TFlowchartCanvas *canvas, QWidget *window)
    : QObject(window), Canvas(canvas), Window(window) {
  Tools = new QActionGroup(this);
  Tools->setExclusive(true);
  ActionPrzesunObszarRoboczy = MakeTool("Move the work area", Qt::Key_1, "Move the work area", kToolPan);
  ActionWybieranie = MakeTool("Block selection and moving", Qt::Key_2, "Block selection and moving", kToolSelect);
  ActionBlokRozpoczynajacy = MakeTool("Program start block", Qt::Key_3, "Start\nAlgorithm start block", bkStart);
  ActionBlokKonczacy = MakeTool("Program ending block", Qt::Key_4, "End\nAlgorithm end block", bkKoniec);
  ActionBlokPrzetwarzaniaDanych = MakeTool("Data processing block", Qt::Key_5, "Data processing", bkPrzetwarzanie);
  ActionBlokWarunkowy = MakeTool("&Conditional block", Qt::Key_6, "&Conditional block", bkWarunek);
  ActionBlokWejsciaWyjscia = MakeTool("Input / output block", Qt::Key_7, "Input/output block", bkWeWY);
  ActionBlokWezelPomocniczy = MakeTool("Helper node", Qt::Key_8, "Helper node(sum)", bkWezel);
  ActionBlokNotaOpis = MakeTool("Note/Description", Qt::Key_9, QString(), bkNotatka);
  ActionWybieranie->setChecked(true);

  ActionLamana = new QAction("Simple links", this);
  ActionLamana->setCheckable(true);
  ActionLamana->setChecked(canvas->Switches.SimpleLinks);
  connect(ActionLamana, &QAction::toggled, this, [this](bool on) {
    Canvas->Switches.SimpleLinks = on;
    Canvas->RenderDocument(rmScreen);
  });
  ActionWezel = new QAction("Show/hide nodes", this);
  ActionWezel->setCheckable(true);
  ActionWezel->setChecked(canvas->Switches.ShowNodes);
  connect(ActionWezel, &QAction::toggled, this, [this](bool on) {
    Canvas->Switches.ShowNodes = on;
    Canvas->RenderDocument(rmScreen);
  });

  ActionWyrownajPionowo = new QAction("Align vertical centers", this);
  ActionWyrownajPionowo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
  ActionWyrownajPionowo->setEnabled(false);
  connect(ActionWyrownajPionowo, &QAction::triggered, this, [this] { Canvas->Editor().AlignVertical(); });
  ActionWyrownajPoziomo = new QAction("Align horizontal centers", this);
  ActionWyrownajPoziomo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
  ActionWyrownajPoziomo->setEnabled(false);
  connect(ActionWyrownajPoziomo, &QAction::triggered, this, [this] { Canvas->Editor().AlignHorizontal(); });

  GridMenu = new QMenu("Grid", window);
  GridGroup = new QActionGroup(this);
  GridGroup->setExclusive(true);
  for (const char *caption : {"Without mesh", "2x2", "3x3", "4x4", "5x5", "6x6", "7x7", "8x8", "9x9", "10x10",
                              "15x15", "20x20"}) {
    QAction *a = GridMenu->addAction(QString::fromLatin1(caption));
    a->setCheckable(true);
    GridGroup->addAction(a);
    if (std::string(caption) == "5x5") a->setChecked(true);
    connect(a, &QAction::triggered, this, [this, a] {
      const std::string text = Utf8ToCp1250(a->text().toStdString());
      const int32_t grid = Canvas->Editor().SetGridFromCaption(text);
      if (grid == 5 && text != "5x5")
        for (QAction *other : GridGroup->actions())
          if (other->text() == "5x5") other->setChecked(true);
    });
  }

  TEditorHooks &h = canvas->Editor().Hooks;
  h.ToolReset = [this] {
    ActionWybieranie->setChecked(true);
    Canvas->Switches.HelperNodeTool = false;
    ApplyCursor(kToolSelect);
  };
  h.SetAlignEnabled = [this](bool on) {
    ActionWyrownajPionowo->setEnabled(on);
    ActionWyrownajPoziomo->setEnabled(on);
  };
  h.ShowNodesChanged = [this] { ActionWezel->setChecked(true); };
  h.PanStarted = [this] { Canvas->setCursor(Qt::SizeAllCursor); };
  h.PanEnded = [this] { ApplyCursor(*Canvas->Model().EditTool); };
}

QAction *TCanvasActions::MakeTool(const QString &caption, int key, const QString &hint, int32_t tool) {
  QAction *a = new QAction(caption, this);
  a->setCheckable(true);
  a->setShortcut(QKeySequence(Qt::CTRL | key));
  if (!hint.isEmpty()) {
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
  a->setData(tool);
  Tools->addAction(a);
  connect(a, &QAction::triggered, this, [this, tool] { ChooseTool(tool); });
  return a;
}

std::vector<QAction *> TCanvasActions::ToolActions() const {
  return {ActionPrzesunObszarRoboczy, ActionWybieranie,         ActionBlokRozpoczynajacy,
          ActionBlokKonczacy,         ActionBlokPrzetwarzaniaDanych, ActionBlokWarunkowy,
          ActionBlokWejsciaWyjscia,   ActionBlokWezelPomocniczy, ActionBlokNotaOpis};
}

void TCanvasActions::ApplyCursor(int32_t tool) {
  if (tool == kToolPan)
    Canvas->setCursor(Qt::ArrowCursor);
  else if (tool == kToolSelect)
    Canvas->unsetCursor();
  else
    Canvas->setCursor(Qt::CrossCursor);
}

void TCanvasActions::ChooseTool(int32_t tool) {
  for (QAction *a : ToolActions())
    if (a->data().toInt() == tool && !a->isChecked()) a->setChecked(true);
  Canvas->Switches.HelperNodeTool = tool == bkWezel;
  Canvas->Editor().SelectTool(tool);
  ApplyCursor(tool);
}

}  // namespace quilo
