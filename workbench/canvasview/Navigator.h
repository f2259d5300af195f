// The navigator's miniature of the document with the visible area, and the zoom list.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "workbench/canvas/CanvasGeometry.h"

namespace quilo {

class TFlowchartCanvas;

// The paint box of the "Navigator" panel.
class TNavigatorBox : public QWidget {
  Q_OBJECT
 public:
  explicit TNavigatorBox(QWidget *parent = nullptr);
  std::function<void(int32_t x, int32_t y)> Clicked;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 public:
  QImage Shown;  // the navigator bitmap as last copied
};

// The hidden zoom window: it keeps the miniature's size, which bounds the visible-area
// rectangle, and a pan moves it to the top right of the screen.
class Tlupa : public QWidget {
  Q_OBJECT
 public:
  explicit Tlupa(QWidget *parent = nullptr);
  std::function<void()> FormPaint;  // draws the navigator
  QWidget *PaintBox1;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  bool Painting = false;
};

// The client panel of the "Navigator" dock (white, the box centred in it), and the hidden zoom
// window's state (its bitmap and size bound the visible-area rectangle).
class TNavigator : public QWidget {
  Q_OBJECT
 public:
  TNavigator(TFlowchartCanvas *canvas, QWidget *parent = nullptr);
  ~TNavigator() override;

  void DrawNavigator();
  void PaintBoxLupaMouseDown(int32_t x, int32_t y);
  // A pan starts: the zoom window goes to the top right of the screen (still hidden).
  void PanStarted();
  void PanEnded();

  TNavigatorBox *PaintBoxLupa;
  QImage Bitmap;  // 171 x 121
  QPointer<Tlupa> lupa;
  TNavigatorLayout LastLayout;
  // After the miniature of the document was drawn anew (not after the visible area moved).
  std::function<void()> MiniatureDrawn;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  TFlowchartCanvas *Canvas;
  // The miniature with its frame, kept while neither the document's drawing nor its place changes.
  QImage Miniature;
  uint64_t MiniatureKey = 0;
  TIntRect MiniaturePlace, MiniatureFrame;
};

// The zoom list of the "View toolbar".
class TZoomControl : public QObject {
  Q_OBJECT
 public:
  TZoomControl(QComboBox *combo, TFlowchartCanvas *canvas);
  static void FillZoomList(QComboBox *combo);
  void tbComboBoxLupaChange();

  std::function<int32_t()> DockTopWidth;     // width of the top dock
  std::function<int32_t()> StatusBarTop;     // top of the status bar in the main window
  std::function<void()> ComputeDocumentExtents;  // the document's measuring
  std::function<void()> FocusMainWindow;
  std::function<bool()> PictureExists;

 private:
  QComboBox *Combo;
  TFlowchartCanvas *Canvas;
  bool ChangedByIndex = false;
};

}  // namespace quilo
