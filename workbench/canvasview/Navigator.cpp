/*
 * Draws a miniature of the whole flowchart with a rectangle over the area the canvas shows, moves
 * the view when the miniature is clicked or dragged, and applies zoom entries from a combo box.
 * TNavigator hooks itself into the canvas's NavigatorRedraw, so each screen render redraws it, and
 * it also draws when the zoom window paints. It rebuilds the miniature only when the canvas's
 * document key or the layout's places change; otherwise it paints the visible-area rectangle over
 * a saved copy. TNavigatorBox shows the finished bitmap and turns presses and left-button drags
 * into Clicked calls, which set new offsets and render the screen. TZoomControl sets the zoom and
 * offsets from the chosen entry, then renders.
 */
#include "workbench/canvasview/Navigator.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/FlowchartCanvas.h"

namespace quilo {

TNavigatorBox::TNavigatorBox(QWidget *parent) : QWidget(parent) {
  setObjectName("PaintBoxLupa");
  setCursor(Qt::PointingHandCursor);
  resize(170, 120);
}

void TNavigatorBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // The image starts one pixel in from the corner, over the white fill.
  if (!Shown.isNull()) p.drawImage(1, 1, Shown);
}

void TNavigatorBox::mousePressEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  if (Clicked) Clicked(pos.x(), pos.y());
}

void TNavigatorBox::mouseMoveEvent(QMouseEvent *e) {
  // Only a drag with the left button held keeps moving the view; a plain hover does nothing.
  if (!(e->buttons() & Qt::LeftButton)) return;
  const QPoint pos = e->position().toPoint();
  if (Clicked) Clicked(pos.x(), pos.y());
}

Tlupa::Tlupa(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("lupa");
  setWindowTitle("zoom");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  PaintBox1 = new QWidget(this);
  PaintBox1->setObjectName("PaintBox1");
  resize(270, 199);
}

void Tlupa::paintEvent(QPaintEvent *) {
  // The flag stops a paint that arrives while FormPaint is running from calling it again.
  if (Painting || !FormPaint) return;
  Painting = true;
  FormPaint();
  Painting = false;
}

void Tlupa::resizeEvent(QResizeEvent *) { PaintBox1->setGeometry(rect()); }

// Any press or release on the zoom window hides it.
void Tlupa::mousePressEvent(QMouseEvent *) { hide(); }

void Tlupa::mouseReleaseEvent(QMouseEvent *) { hide(); }

TNavigator::TNavigator(TFlowchartCanvas *canvas, QWidget *parent) : QWidget(parent), Canvas(canvas) {
  setObjectName("pnKlientLupa");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  resize(190, 140);
  PaintBoxLupa = new TNavigatorBox(this);
  PaintBoxLupa->Clicked = [this](int32_t x, int32_t y) { PaintBoxLupaMouseDown(x, y); };
  Bitmap = QImage(171, 121, QImage::Format_RGB32);
  Bitmap.fill(Qt::white);
  // The canvas calls this after every screen render.
  canvas->NavigatorRedraw = [this] { DrawNavigator(); };
  lupa = new Tlupa(canvas->window());
  lupa->FormPaint = [this] { DrawNavigator(); };
  lupa->hide();
}

TNavigator::~TNavigator() {
  // The zoom window belongs to the canvas's window, not to this navigator, so its callback is
  // cleared here and it cannot call back into a destroyed navigator.
  if (lupa) lupa->FormPaint = nullptr;
}

void TNavigator::PanStarted() {
  if (lupa) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The window goes to the top right of the primary screen, 20 pixels down. With no primary
    // screen, its left edge is at 0 minus its width.
    lupa->move((screen ? screen->geometry().width() : 0) - lupa->width(), 20);
  }
  DrawNavigator();
}

void TNavigator::PanEnded() {
  if (lupa) lupa->hide();
}

void TNavigator::resizeEvent(QResizeEvent *) {
  PaintBoxLupa->move(width() / 2 - PaintBoxLupa->width() / 2, height() / 2 - PaintBoxLupa->height() / 2);
}

void TNavigator::DrawNavigator() {
  TCanvasState &m = Canvas->Model();
  const TNavigatorLayout n = ComputeNavigator(m.DocWidth, m.DocHeight, m.DocMinX, m.DocMinY, m.OffsetX,
                                              m.OffsetY, m.ZoomPercent, Canvas->width(), Canvas->height());
  // With no valid layout, the bitmap and the box stay as they were.
  if (!n.Valid) return;
  LastLayout = n;
  // Drawing the miniature goes through every block: it is drawn again only when the document's
  // drawing or the miniature's place changed, and otherwise only the visible area moves.
  if (Miniature.isNull() || Canvas->DocumentKey() != MiniatureKey || !(n.PictureRect == MiniaturePlace) ||
      !(n.Frame == MiniatureFrame)) {
    Bitmap.fill(Qt::white);
    QPainter p(&Bitmap);
    // Document point 0 lands at the rectangle's corner, so the leftmost blocks touch the edge.
    const double sx =
        m.DocWidth > 0 ? (n.PictureRect.Right - n.PictureRect.Left) / static_cast<double>(m.DocWidth) : 0;
    const double sy =
        m.DocHeight > 0 ? (n.PictureRect.Bottom - n.PictureRect.Top) / static_cast<double>(m.DocHeight) : 0;
    // An empty document gives no scale and draws nothing, but it still takes the canvas's key, so
    // the next call reuses the blank miniature.
    MiniatureKey = Canvas->DocumentKey();
    if (sx > 0 && sy > 0) MiniatureKey = Canvas->DrawWholeDocument(p, n.PictureRect.Left, n.PictureRect.Top, sx, sy);
    p.setPen(ToQColor(clGray));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen outlining a rectangle of width minus one covers exactly Left to Right - 1.
    p.drawRect(QRect(n.Frame.Left, n.Frame.Top, n.Frame.Right - n.Frame.Left - 1, n.Frame.Bottom - n.Frame.Top - 1));
    p.end();
    // The copy is saved without the visible-area rectangle, so a later move starts from a clean
    // miniature.
    Miniature = Bitmap.copy();
    MiniaturePlace = n.PictureRect;
    MiniatureFrame = n.Frame;
    if (MiniatureDrawn) MiniatureDrawn();
  } else {
    Bitmap = Miniature.copy();
  }
  if (lupa) lupa->resize(n.BoxWidth, n.BoxHeight);
  PaintBoxLupa->resize(n.BoxWidth, n.BoxHeight);
  PaintBoxLupa->move(width() / 2 - PaintBoxLupa->width() / 2, height() / 2 - PaintBoxLupa->height() / 2);
  {
    QPainter p(&Bitmap);
    QPen pen(ToQColor(clNavigatorView));
    pen.setWidth(2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const TIntRect &v = n.Visible;
    // The rectangle is drawn with a two-pixel pen; normalized keeps it drawable when the visible
    // area's edges are reversed.
    p.drawRect(QRect(QPoint(v.Left, v.Top), QPoint(v.Right - 1, v.Bottom - 1)).normalized());
  }
  PaintBoxLupa->Shown = Bitmap;
  PaintBoxLupa->update();
}

void TNavigator::PaintBoxLupaMouseDown(int32_t x, int32_t y) {
  TCanvasState &m = Canvas->Model();
  // The screen is rendered only when NavigatorClickOffset returns true. The model's offsets are
  // handed to it along with the click and the sizes.
  if (NavigatorClickOffset(x, y, PaintBoxLupa->width(), PaintBoxLupa->height(), m.DocMinX, m.DocMaxX, m.DocMinY,
                           m.DocMaxY, m.ZoomPercent, Canvas->width(), Canvas->height(), m.OffsetX, m.OffsetY))
    Canvas->RenderDocument(rmScreen);
}

// Having the combo as its parent deletes this control along with the combo.
TZoomControl::TZoomControl(QComboBox *combo, TFlowchartCanvas *canvas) : QObject(combo), Combo(combo), Canvas(canvas) {
  combo->setObjectName("tbComboBoxLupa");
  combo->setMaxVisibleItems(12);
  // A new selection, by the user or by a program, applies its entry; choosing the entry that is
  // already selected applies it again. A user's new selection sends both signals: it acts once.
  connect(combo, &QComboBox::currentIndexChanged, this, [this](int) {
    ChangedByIndex = true;
    tbComboBoxLupaChange();
    // The flag is cleared by a queued call after the current events. When a user picks a new
    // entry, the index signal applies it and the activated signal that follows is swallowed. When
    // a program changes the index, no activated signal comes and the queued call clears the flag.
    // When the same entry is picked again, only activated fires, so it applies once.
    QMetaObject::invokeMethod(this, [this] { ChangedByIndex = false; }, Qt::QueuedConnection);
  });
  connect(combo, &QComboBox::activated, this, [this](int) {
    if (ChangedByIndex) {
      ChangedByIndex = false;
      return;
    }
    tbComboBoxLupaChange();
  });
}

void TZoomControl::FillZoomList(QComboBox *combo) {
  // Blocking signals keeps the refill from applying an entry.
  const QSignalBlocker block(combo);
  combo->clear();
  // Typed text is accepted but never becomes an entry.
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  for (const char *t : {"10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "Adapt"})
    combo->addItem(QString::fromLatin1(t));
  // Index 4 is "100%".
  combo->setCurrentIndex(4);
}

void TZoomControl::tbComboBoxLupaChange() {
  const int index = Combo->currentIndex();
  // The index is -1 when the list is empty.
  if (index < 0) return;
  const QString entry = Combo->itemText(index);
  TCanvasState &m = Canvas->Model();
  // Offsets (or sizes) outside 32 bits stop the change.
  const auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
  auto setText = [this](const QString &text) {
    if (!Combo->isEditable()) Combo->setEditable(true);
    Combo->setEditText(text);
  };
  // Among the entries, only "Adapt" starts with 'A'.
  if (entry.startsWith('A')) {
    if (m.DocWidth == 0 || m.DocHeight == 0) {
      if (ComputeDocumentExtents)
        ComputeDocumentExtents();
      else
        MeasureExtents(m);
      // If the extents are still empty after measuring, only the text changes, to 100%; the zoom,
      // the offsets and the screen stay as they are.
      if (m.DocWidth == 0 || m.DocHeight == 0) {
        setText("100%");
        return;
      }
    }
    // The whole drawing fits, with the margin of 10 units on every side: a condition's points
    // and labels stand beyond the blocks' extents.
    TIntRect drawn;
    const bool anyDrawn = Canvas->DrawnExtent(drawn);
    int64_t left = m.DocMinX, top = m.DocMinY, right = m.DocMaxX, bottom = m.DocMaxY;
    if (anyDrawn) {
      left = std::min<int64_t>(left, drawn.Left), top = std::min<int64_t>(top, drawn.Top);
      right = std::max<int64_t>(right, drawn.Right), bottom = std::max<int64_t>(bottom, drawn.Bottom);
    }
    constexpr int64_t kMargin = 10;
    // Example: left -30, top 5, right 970, bottom 505 give ox 40, oy 5, width 1020, height 520.
    const int64_t ox = -left + kMargin, oy = -top + kMargin;
    const int64_t width = right - left + 2 * kMargin, height = bottom - top + 2 * kMargin;
    // A value out of range returns before anything is set or rendered.
    if (!fits(ox) || !fits(oy) || !fits(width) || !fits(height)) return;
    m.OffsetX = static_cast<int32_t>(ox);
    m.OffsetY = static_cast<int32_t>(oy);
    m.ZoomPercent = AdaptZoom(Canvas->width(), Canvas->height(), static_cast<int32_t>(width),
                              static_cast<int32_t>(height));
    setText(QString::number(RoundToEven(m.ZoomPercent)) + "%");
  } else {
    bool ok = false;
    // The last character, the percent sign, is dropped: "150%" gives 150.
    const int value = entry.left(entry.size() - 1).toInt(&ok);
    if (!ok) return;
    m.ZoomPercent = value;
    const double z = m.ZoomPercent;
    const int32_t dockWidth = DockTopWidth ? DockTopWidth() : Canvas->width();
    const int32_t statusTop = StatusBarTop ? StatusBarTop() : Canvas->height();
    // This centres the scaled document. Example: dockWidth 800, DocWidth 1000, z 50 and DocMinX 0
    // give 400 - 250 - 0 = 150.
    const int64_t ox = static_cast<int64_t>(dockWidth / 2) - RoundToEven(m.DocWidth * z / 100.0) / 2 -
                       RoundToEven(m.DocMinX * z / 100.0);
    const int64_t oy = static_cast<int64_t>(statusTop / 2) - RoundToEven(m.DocHeight * z / 100.0) / 2 -
                       RoundToEven(m.DocMinY * z / 100.0);
    if (!fits(ox) || !fits(oy)) return;
    m.OffsetX = static_cast<int32_t>(ox);
    m.OffsetY = static_cast<int32_t>(oy);
  }
  if (FocusMainWindow) FocusMainWindow();
  // With no PictureExists check set, the screen is always rendered.
  if (!PictureExists || PictureExists()) Canvas->RenderDocument(rmScreen);
}

}  // namespace quilo
