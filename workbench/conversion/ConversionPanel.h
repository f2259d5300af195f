// The number conversion panel: the value and the two bases on two small toolbars, a menu of
// common conversions, and the picture of how the conversion is done.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "workbench/canvas/CanvasPicture.h"
#include "workbench/conversion/ConversionDrawing.h"

class QAction;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace quilo {

// The picture control: the fields of the drawing, laid out again only when one of them or the
// size has changed since the last layout, and replayed on every paint.
class TWizualizacjaKonwersji : public QWidget, public TConversionDrawing {
  Q_OBJECT
 public:
  explicit TWizualizacjaKonwersji(QWidget *parent = nullptr);

  // Lays the picture out for the control's present size.
  void Render();
  const TPicture &Buffer() const { return buffer_; }
  // How many layouts were made (each change should make one).
  int RenderCount() const { return renderCount_; }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  struct TKey {
    std::string Value;
    int32_t Source = 0, Target = 0, Width = -1, Height = -1;
    bool English = false;
    bool operator==(const TKey &) const = default;
  };
  TKey CurrentKey() const;
  TPicture buffer_;
  TKey rendered_;
  int renderCount_ = 0;
};

class TConversionPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TConversionPanel(QWidget *parent = nullptr);

  // Value-change handler of both base spins.
  void konwersjaSysZrodlowyValueChange();
  void edWartoscKonwersjiChange(const QString &Text);
  void TBXItem67Click();
  void TBXItem17Click();
  void TBXItem18Click();
  void TBXItem66Click();
  void TBXItem86Click();
  void TBXItem87Click();
  void TBXItem88Click();
  void TBXItem89Click();
  void TBXItem90Click();
  // A conversion reported by the running algorithm (digits in code page 1250): value and both
  // bases are taken together and drawn once.
  void OnConversion(const std::string &Text, int32_t FromBase, int32_t ToBase);

  QToolBar *ToolbarKonwersjaWartosc, *ToolbarKonwersjaSystemy;
  QLineEdit *edWartoscKonwersji;
  QToolButton *SubmenuSystem;
  QAction *TBXItem67, *TBXItem17, *TBXItem18, *TBXItem66, *TBXItem86, *TBXItem87, *TBXItem88, *TBXItem89,
      *TBXItem90;
  QLabel *lblSystemKonwersji;
  QSpinBox *konwersjaSysZrodlowy, *konwersjaSysDocelowy;
  TWizualizacjaKonwersji *KonwersjaSystemow;

 private:
  void Preset(int32_t source, int32_t target);
  // The bases of both spins into the caption and the picture's fields (not drawn yet).
  void TakeBases();
  void Redraw();
};

}  // namespace quilo
