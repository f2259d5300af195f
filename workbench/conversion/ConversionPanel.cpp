/*
 * Builds the conversion panel: a value toolbar with the value edit, a menu of preset base pairs
 * and a label naming the pair, and a bases toolbar with two spin boxes, above a
 * TWizualizacjaKonwersji that holds a TConversionDrawing's fields and replays its laid-out
 * picture. Edits and spin changes copy into those fields and call Redraw, which lays out at once
 * and schedules a paint. The widget also lays out again in paintEvent when its fields or size
 * differ from the key of the last layout. OnConversion sets all three controls with their signals
 * blocked so that only one layout follows.
 */
#include "workbench/conversion/ConversionPanel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Cp1250Text.h"
#include "workbench/canvasview/CanvasQt.h"

namespace quilo {

namespace {

QWidget *Spacer(int width) {
  QWidget *w = new QWidget;
  w->setFixedWidth(width);
  return w;
}

QSpinBox *BaseSpin(const char *name, int value) {
  QSpinBox *s = new QSpinBox;
  s->setObjectName(name);
  s->setRange(2, 32);  // out-of-range values are clamped, so the picture only gets bases 2..32
  s->setValue(value);
  s->setFixedWidth(45);
  return s;
}

}  // namespace

TWizualizacjaKonwersji::TWizualizacjaKonwersji(QWidget *parent) : QWidget(parent) {
  setObjectName("KonwersjaSystemow");
  // Opaque paint is set when the background is drawn, since the replayed picture then covers every
  // pixel and Qt need not clear the widget first.
  setAttribute(Qt::WA_OpaquePaintEvent, DrawBackGround);
  resize(254, 194);
}

TWizualizacjaKonwersji::TKey TWizualizacjaKonwersji::CurrentKey() const {
  // Size is part of the key, so a resize alone brings a new layout at the next paint.
  return TKey{WartoscZrodlowa, PodstawaSystemuZrodlowa, PodstawaSystemuDocelowa, width(), height(), EnglishLabels};
}

// Lays out at the current size and stores the key, so the following paintEvent only replays.
void TWizualizacjaKonwersji::Render() {
  Layout(buffer_, SharedTextMetrics(), width(), height());
  rendered_ = CurrentKey();
  ++renderCount_;
}

void TWizualizacjaKonwersji::paintEvent(QPaintEvent *) {
  // The fields may have been set directly, or the size changed: lay out again only then.
  if (!(rendered_ == CurrentKey())) Render();
  QPainter painter(this);
  PlayPicture(painter, buffer_, 0, 0, 1.0, 1.0);
}

TConversionPanel::TConversionPanel(QWidget *parent) : QWidget(parent) {
  setObjectName("ConversionPanel");

  ToolbarKonwersjaWartosc = new QToolBar;
  ToolbarKonwersjaWartosc->setObjectName("ToolbarKonwersjaWartosc");
  ToolbarKonwersjaWartosc->addWidget(new QLabel("Value"));
  edWartoscKonwersji = new QLineEdit("7");
  edWartoscKonwersji->setObjectName("edWartoscKonwersji");
  edWartoscKonwersji->setAccessibleName("Value");
  edWartoscKonwersji->setFixedWidth(73);
  edWartoscKonwersji->setAlignment(Qt::AlignRight);
  ToolbarKonwersjaWartosc->addWidget(edWartoscKonwersji);
  ToolbarKonwersjaWartosc->addWidget(Spacer(10));

  QMenu *systems = new QMenu("System", this);
  systems->setObjectName("SubmenuSystemMenu");
  // Each menu entry is connected to a handler that presets both spin boxes.
  auto item = [&](const char *name, const char *caption, void (TConversionPanel::*handler)()) {
    QAction *a = systems->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  TBXItem67 = item("TBXItem67", "Decimal to binary (DecToBin)", &TConversionPanel::TBXItem67Click);
  TBXItem17 = item("TBXItem17", "Decimal to octal (DecToOct)", &TConversionPanel::TBXItem17Click);
  TBXItem18 = item("TBXItem18", "Decimal to hexadecimal (DecToHex)", &TConversionPanel::TBXItem18Click);
  systems->addSeparator();
  TBXItem66 = item("TBXItem66", "Binary to decimal (BinToDec)", &TConversionPanel::TBXItem66Click);
  TBXItem86 = item("TBXItem86", "Octal to decimal (OctToDec)", &TConversionPanel::TBXItem86Click);
  TBXItem87 = item("TBXItem87", "Hexadecimal to decimal (HexToDec)", &TConversionPanel::TBXItem87Click);
  systems->addSeparator();
  TBXItem88 = item("TBXItem88", "Binary to hexadecimal (BinToHex)", &TConversionPanel::TBXItem88Click);
  TBXItem89 = item("TBXItem89", "Hexadecimal to binary (HexToBin)", &TConversionPanel::TBXItem89Click);
  TBXItem90 = item("TBXItem90", "Hexadecimal to octal (HexToOct)", &TConversionPanel::TBXItem90Click);
  SubmenuSystem = new QToolButton;
  SubmenuSystem->setObjectName("SubmenuSystem");
  SubmenuSystem->setText("System");
  SubmenuSystem->setMenu(systems);
  SubmenuSystem->setPopupMode(QToolButton::InstantPopup);
  ToolbarKonwersjaWartosc->addWidget(SubmenuSystem);
  lblSystemKonwersji = new QLabel;
  lblSystemKonwersji->setObjectName("lblSystemKonwersji");
  ToolbarKonwersjaWartosc->addWidget(lblSystemKonwersji);

  ToolbarKonwersjaSystemy = new QToolBar;
  ToolbarKonwersjaSystemy->setObjectName("ToolbarKonwersjaSystemy");
  ToolbarKonwersjaSystemy->addWidget(new QLabel("Source System"));
  konwersjaSysZrodlowy = BaseSpin("konwersjaSysZrodlowy", 10);
  konwersjaSysZrodlowy->setAccessibleName("Source system base");
  ToolbarKonwersjaSystemy->addWidget(konwersjaSysZrodlowy);
  ToolbarKonwersjaSystemy->addWidget(Spacer(15));
  ToolbarKonwersjaSystemy->addWidget(new QLabel("Dest. System"));
  konwersjaSysDocelowy = BaseSpin("konwersjaSysDocelowy", 2);
  konwersjaSysDocelowy->setAccessibleName("Target system base");
  ToolbarKonwersjaSystemy->addWidget(konwersjaSysDocelowy);

  for (QToolBar *t : {ToolbarKonwersjaWartosc, ToolbarKonwersjaSystemy}) {
    t->setMovable(false);
    t->setFloatable(false);
    t->setIconSize(QSize(16, 16));
    // Both bases stay in sight: the panel is never narrower than the bases' toolbar.
    t->setMinimumWidth(t->sizeHint().width());
  }

  // The picture area takes the stretch below the toolbars and shrinks to no less than 120 by 60.
  KonwersjaSystemow = new TWizualizacjaKonwersji;
  KonwersjaSystemow->setMinimumSize(120, 60);

  auto *tools = new QVBoxLayout;
  tools->setContentsMargins(3, 3, 3, 3);
  tools->setSpacing(0);
  tools->addWidget(ToolbarKonwersjaWartosc);
  tools->addWidget(ToolbarKonwersjaSystemy);
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  root->addLayout(tools);
  root->addWidget(KonwersjaSystemow, 1);

  // Both spin boxes share one handler, which re-reads both values.
  connect(konwersjaSysZrodlowy, &QSpinBox::valueChanged, this, &TConversionPanel::konwersjaSysZrodlowyValueChange);
  connect(konwersjaSysDocelowy, &QSpinBox::valueChanged, this, &TConversionPanel::konwersjaSysZrodlowyValueChange);
  connect(edWartoscKonwersji, &QLineEdit::textChanged, this, &TConversionPanel::edWartoscKonwersjiChange);
}

// Rendering before update() stores the new key, so the scheduled paintEvent does not lay out a
// second time.
void TConversionPanel::Redraw() {
  KonwersjaSystemow->Render();
  KonwersjaSystemow->update();
}

// Only the fields and the label change here; callers call Redraw.
void TConversionPanel::TakeBases() {
  const int32_t source = konwersjaSysZrodlowy->value(), target = konwersjaSysDocelowy->value();
  lblSystemKonwersji->setText(QString::fromStdString("   " + TConversionDrawing::ConversionName(source, target)));
  KonwersjaSystemow->PodstawaSystemuZrodlowa = source;
  KonwersjaSystemow->PodstawaSystemuDocelowa = target;
}

void TConversionPanel::konwersjaSysZrodlowyValueChange() {
  TakeBases();
  Redraw();
}

void TConversionPanel::edWartoscKonwersjiChange(const QString &Text) {
  // The text is converted to code page 1250 before it reaches the drawing, which reads it one char
  // at a time.
  KonwersjaSystemow->WartoscZrodlowa = ToCp1250(Text);
  Redraw();
}

// Each setValue emits valueChanged only when the value differs, so a pair already shown does
// nothing, and one that changes both bases redraws once per spin box.
void TConversionPanel::Preset(int32_t source, int32_t target) {
  konwersjaSysZrodlowy->setValue(source);
  konwersjaSysDocelowy->setValue(target);
}

void TConversionPanel::TBXItem67Click() { Preset(10, 2); }
void TConversionPanel::TBXItem17Click() { Preset(10, 8); }
void TConversionPanel::TBXItem18Click() { Preset(10, 16); }
void TConversionPanel::TBXItem66Click() { Preset(2, 10); }
void TConversionPanel::TBXItem86Click() { Preset(8, 10); }
void TConversionPanel::TBXItem87Click() { Preset(16, 10); }
void TConversionPanel::TBXItem88Click() { Preset(2, 16); }
void TConversionPanel::TBXItem89Click() { Preset(16, 2); }
void TConversionPanel::TBXItem90Click() { Preset(16, 8); }

void TConversionPanel::OnConversion(const std::string &Text, int32_t FromBase, int32_t ToBase) {
  // One picture for the three changes, never one drawn with the old bases.
  const QString value = FromCp1250(Text);
  // The current state is captured before the blocked updates, to tell afterwards whether anything
  // changed.
  const bool valueChanged = edWartoscKonwersji->text() != value;
  const int32_t source = konwersjaSysZrodlowy->value(), target = konwersjaSysDocelowy->value();
  {
    // Blocked signals keep the edit and spin box handlers from laying out after each single
    // change.
    const QSignalBlocker b1(edWartoscKonwersji), b2(konwersjaSysZrodlowy), b3(konwersjaSysDocelowy);
    edWartoscKonwersji->setText(value);
    konwersjaSysZrodlowy->setValue(FromBase);
    konwersjaSysDocelowy->setValue(ToBase);
  }
  // Read back after setValue, which clamps to 2..32, so a requested 36 that meets an existing 32
  // counts as no change.
  const bool basesChanged = konwersjaSysZrodlowy->value() != source || konwersjaSysDocelowy->value() != target;
  // Nothing differs, so the current picture stays.
  if (!valueChanged && !basesChanged) return;
  // Takes the edit's text rather than Text so the field matches what the edit shows.
  KonwersjaSystemow->WartoscZrodlowa = ToCp1250(edWartoscKonwersji->text());
  if (basesChanged) TakeBases();
  Redraw();
}

}  // namespace quilo
