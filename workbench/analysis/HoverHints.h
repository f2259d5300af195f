// Hints under the pointer while an algorithm is analysed: a variable's value, a word's help, or an
// instruction with a picture of its expression tree.
#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "language/BlockRecords.h"

namespace quilo {

class TKompilatorVX;
class TFlowchartCanvas;

// How long a hint stays when nothing else hides it.
inline constexpr int HintHidePause = 20000;

// The word under a pointer that lies Offset pixels into Span, or, on a separator, the word after it.
std::string HintWordAt(const std::string &Span, int32_t Offset, const std::function<int32_t(const std::string &)> &Width);

// The one hint window of the program: text with an optional picture under it; never takes focus.
class TMyHintWindow : public QWidget {
  Q_OBJECT
 public:
  TMyHintWindow();
  QImage Picture;
  QString Text;
  QRect CalcHintRect(int MaxWidth) const;
  void ActivateHint(const QPoint &globalPos, const QString &text);
  QTimer HideTimer;

 protected:
  void paintEvent(QPaintEvent *event) override;
};

// The hint state of the main window; the canvas's pointer moves drive it.
class THoverHints : public QObject {
  Q_OBJECT
 public:
  THoverHints(TKompilatorVX &kompilator, TFlowchartCanvas *canvas, QObject *parent);
  ~THoverHints() override;

  // The blocks under the pointer (the main window's); null while there are none.
  std::function<const TBlockArray *()> Blocks;

  int32_t LastHintCommand = -1;
  QImage HintTreeBitmap;
  bool HintTreePending = false;
  QString HintText;  // the canvas's hint text
  TMyHintWindow *Window;

  void ShowAnalysisHint(int32_t X, int32_t Y);
  void ClearHint();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Activate();
  TKompilatorVX &kompilator_;
  TFlowchartCanvas *canvas_;
};

// The main window's hint object (null before it is made).
THoverHints *MainHoverHints();

}  // namespace quilo
