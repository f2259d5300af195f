/*
 * Builds and runs the program's modal configuration dialog: four tabbed pages of options plus
 * pilot, restore, Cancel and Ok buttons, read from and written back to a TConfigurationTarget.
 * FormShow fills the controls from the target and records the current theme, and the controls then
 * hold the edits until BitBtn2Click writes every option through window_ and saves the settings
 * file. The theme radios, and Restore defaults, switch the theme at once instead, so Cancel either
 * rereads the settings file or puts back the theme FormShow recorded. Colours live in TColorSwatch
 * widgets and the block font in a hidden label.
 */
#include "workbench/options/ConfigurationDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "platform/Themes.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/canvas/FlowchartRender.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/options/ConfigurationTarget.h"
#include "workbench/services/BlockColours.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

Tkonfiguracja *konfiguracja = nullptr;

namespace {

const char *const kCaption = "Information";
// Names as CurrentThemeName reports them and SwitchTheme takes them; the radio labels differ, e.g.
// the button labelled Default stands for Office2003 and the one labelled Quilo 1.0 for Default.
const char *const kThemeDomyslny = "Office2003";
const char *const kThemeVX10 = "Default";
const char *const kThemeAluminiowy = "Aluminum";

// Converts the stored Cp1250 name to a QString family; the size is in points, e.g. Courier New at
// 9 as BitBtn4Click uses.
QFont BlockFont(const std::string &name, int size) {
  QFont f(FromCp1250(name));
  f.setPointSize(size);
  return f;
}

// The fixed 25 by 21 holder keeps the grid from stretching the swatch; the made swatch and button
// come back through the reference parameters so the constructor can keep and connect them.
QWidget *SwatchWithButton(QWidget *parent, TColorSwatch *&shape, QToolButton *&button, const char *shapeName,
                          const char *buttonName) {
  QWidget *holder = new QWidget(parent);
  holder->setFixedSize(25, 21);
  shape = new TColorSwatch(holder);
  shape->setObjectName(shapeName);
  shape->setGeometry(0, 0, 25, 21);
  // The button lies over the swatch: the whole swatch is the button.
  button = new QToolButton(holder);
  button->setObjectName(buttonName);
  button->setGeometry(0, 0, 25, 21);
  button->setAutoRaise(true);
  // Transparent and borderless, so the swatch colour shows through and only the hand cursor marks
  // it as clickable.
  button->setStyleSheet("QToolButton { background: transparent; border: none; }");
  button->setCursor(Qt::PointingHandCursor);
  return holder;
}

}  // namespace

TColorSwatch::TColorSwatch(QWidget *parent) : QWidget(parent) {}

// Keeps the colour as the program's integer colour value and repaints; BrushColor gives this same
// value back to ChooseColor and BitBtn2Click.
void TColorSwatch::SetBrushColor(int32_t color) {
  color_ = color;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setPen(Qt::black);
  p.setBrush(ToQColor(static_cast<TColor>(color_)));
  // Shrunk by one pixel right and bottom so the one-pixel outline stays inside: a 25 by 21 swatch
  // gets a 24 by 20 rectangle whose pen covers columns 0 to 24 and rows 0 to 20.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

Tkonfiguracja::Tkonfiguracja(TConfigurationTarget *window, QWidget *parent) : QDialog(parent), window_(window) {
  setObjectName("konfiguracja");
  setWindowTitle("Program configuration");
  setModal(true);
  // Set once on the dialog; child widgets without a font of their own inherit it.
  QFont dialogFont(MapFontFamily("Tahoma"));
  dialogFont.setPointSize(9);
  setFont(dialogFont);

  PageControl1 = new QTabWidget;
  PageControl1->setObjectName("PageControl1");

  // Appearance
  QWidget *appearance = new QWidget;
  appearance->setObjectName("TabSheetWyglad");
  auto *ag = new QGridLayout(appearance);
  ag->addWidget(SwatchWithButton(appearance, Shape1, SpeedButton1, "Shape1", "SpeedButton1"), 0, 0);
  ag->addWidget(new QLabel("Fill"), 0, 1);
  ag->addWidget(SwatchWithButton(appearance, Shape4, SpeedButton2, "Shape4", "SpeedButton2"), 1, 0);
  ag->addWidget(new QLabel("Outline"), 1, 1);
  QLabel *colourNote = new QLabel("Foreground and outline color applies only to new blocks.");
  colourNote->setWordWrap(true);
  ag->addWidget(colourNote, 2, 0, 1, 3);
  // Hidden: its font is the block font being edited, read by BitBtn2Click and BitBtn3Click, while
  // LabelPrzykladVisible is the label the user sees.
  LabelPrzyklad = new QLabel("Example text", appearance);
  LabelPrzyklad->setObjectName("LabelPrzyklad");
  LabelPrzyklad->setVisible(false);
  LabelPrzykladVisible = new QLabel("Example text");
  LabelPrzykladVisible->setObjectName("LabelPrzykladVisible");
  LabelPrzykladVisible->setFrameShape(QFrame::StyledPanel);
  LabelPrzykladVisible->setMinimumHeight(28);
  BitBtn3 = new QPushButton("Font...");
  BitBtn3->setObjectName("BitBtn3");
  ag->addWidget(LabelPrzykladVisible, 3, 0, 1, 2);
  ag->addWidget(BitBtn3, 3, 2, Qt::AlignLeft);
  ag->setColumnStretch(1, 1);
  ag->setRowStretch(4, 1);
  PageControl1->addTab(appearance, "Appearance");

  // Compiler
  QWidget *compiler = new QWidget;
  compiler->setObjectName("TabSheetKompilator");
  auto *cl = new QVBoxLayout(compiler);
  CheckBox1 = new QCheckBox("Dynamically adapt arrays");
  CheckBox1->setObjectName("CheckBox1");
  CheckBox3 = new QCheckBox("Highlight blocks during runtime");
  CheckBox3->setObjectName("CheckBox3");
  CheckBox2 = new QCheckBox("Source code case-sensitive");
  CheckBox2->setObjectName("CheckBox2");
  CheckBox5 = new QCheckBox("Change operators (recommended)");
  CheckBox5->setObjectName("CheckBox5");
  // Added in this order, so on screen the boxes run 1, 3, 2, 5; their numbers do not match their
  // places.
  for (QCheckBox *b : {CheckBox1, CheckBox3, CheckBox2, CheckBox5}) cl->addWidget(b);
  QLabel *operatorNote = new QLabel(
      "This option allows you to exchange operators while entering block contents.\n"
      "in the data processing block changes = into := and \" into ''\n"
      "in the conditional block changes = into ==");
  operatorNote->setObjectName("LabelZamianaOperatorow");
  cl->addWidget(operatorNote);
  cl->addStretch(1);
  PageControl1->addTab(compiler, "Compiler");

  // Algorithm analysis
  QWidget *analysis = new QWidget;
  analysis->setObjectName("TabSheetAnaliza");
  auto *al = new QVBoxLayout(analysis);
  cbKonsolaWprowadzanie = new QCheckBox("Use the console to perform data entry (not recommended)");
  cbKonsolaWprowadzanie->setObjectName("cbKonsolaWprowadzanie");
  cbKonsolaWyswietlanie = new QCheckBox("Use the console to display data");
  cbKonsolaWyswietlanie->setObjectName("cbKonsolaWyswietlanie");
  al->addWidget(cbKonsolaWprowadzanie);
  al->addWidget(cbKonsolaWyswietlanie);
  al->addStretch(1);
  PageControl1->addTab(analysis, "Algorithm analysis");

  // User interface
  QWidget *ui = new QWidget;
  ui->setObjectName("TabSheetInterfejs");
  auto *ul = new QVBoxLayout(ui);
  ul->addWidget(new QLabel("Interface:"));
  rbInterfejsDomyslny = new QRadioButton("Default");
  rbInterfejsDomyslny->setObjectName("rbInterfejsDomyslny");
  rbInterfejsVX10 = new QRadioButton("Quilo 1.0");
  rbInterfejsVX10->setObjectName("rbInterfejsVX10");
  rbInterfejsAluminiowy = new QRadioButton("Aluminium");
  rbInterfejsAluminiowy->setObjectName("rbInterfejsAluminiowy");
  for (QRadioButton *r : {rbInterfejsDomyslny, rbInterfejsVX10, rbInterfejsAluminiowy}) {
    r->setContentsMargins(16, 0, 0, 0);
    ul->addWidget(r);
  }
  ul->addSpacing(12);
  BitBtn5 = new QPushButton("Restore default window layout");
  BitBtn5->setObjectName("BitBtn5");
  ul->addWidget(BitBtn5, 0, Qt::AlignLeft);
  ul->addStretch(1);
  PageControl1->addTab(ui, "User interface");

  // Below the pages
  CheckBox4 = new QCheckBox("Pilot version");
  CheckBox4->setObjectName("CheckBox4");
  BitBtn4 = new QPushButton("Restore defaults");
  BitBtn4->setObjectName("BitBtn4");
  BitBtn1 = new QPushButton("Cancel");
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton("Ok");
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setDefault(true);
  // Only Ok is the default; these three lose auto-default, so Enter pressed while one has focus
  // still goes to Ok rather than clicking it.
  for (QPushButton *b : {BitBtn3, BitBtn4, BitBtn5}) b->setAutoDefault(false);

  auto *bottom = new QHBoxLayout;
  bottom->addWidget(CheckBox4);
  bottom->addStretch(1);
  bottom->addWidget(BitBtn4);
  bottom->addWidget(BitBtn1);
  bottom->addWidget(BitBtn2);
  auto *root = new QVBoxLayout(this);
  root->addWidget(PageControl1, 1);
  root->addLayout(bottom);

  connect(BitBtn2, &QPushButton::clicked, this, &Tkonfiguracja::BitBtn2Click);
  connect(BitBtn1, &QPushButton::clicked, this, &Tkonfiguracja::BitBtn1Click);
  connect(BitBtn3, &QPushButton::clicked, this, &Tkonfiguracja::BitBtn3Click);
  connect(BitBtn4, &QPushButton::clicked, this, &Tkonfiguracja::BitBtn4Click);
  connect(BitBtn5, &QPushButton::clicked, this, &Tkonfiguracja::BitBtn5Click);
  connect(SpeedButton1, &QToolButton::clicked, this, &Tkonfiguracja::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &Tkonfiguracja::SpeedButton2Click);
  // Connected through ConnectThemeRadios so FormShow can cut and restore exactly these links.
  ConnectThemeRadios(true);

  const QSize hint = sizeHint();
  // Fixed at the size hint but never smaller than 483 by 293, then centred on the primary screen's
  // available area when a primary screen exists.
  setFixedSize(std::max(483, hint.width()), std::max(293, hint.height()));
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// With false it removes every connection from the three radios to this dialog, not only the
// clicked ones made below; clicked itself fires on user clicks and click(), not on setChecked.
void Tkonfiguracja::ConnectThemeRadios(bool on) {
  if (!on) {
    for (QRadioButton *r : {rbInterfejsDomyslny, rbInterfejsVX10, rbInterfejsAluminiowy}) r->disconnect(this);
    return;
  }
  connect(rbInterfejsDomyslny, &QRadioButton::clicked, this, &Tkonfiguracja::rbInterfejsDomyslnyClick);
  connect(rbInterfejsVX10, &QRadioButton::clicked, this, &Tkonfiguracja::rbInterfejsVX10Click);
  connect(rbInterfejsAluminiowy, &QRadioButton::clicked, this, &Tkonfiguracja::rbInterfejsAluminiowyClick);
}

// Opens on the first page and refills each control from window_ and the two colour values, so
// edits left from an earlier cancelled showing are dropped.
void Tkonfiguracja::FormShow() {
  PageControl1->setCurrentIndex(0);
  CheckBox5->setChecked(window_->ChangesOperators());
  CheckBox1->setChecked(window_->DynamiczneTablice());
  CheckBox2->setChecked(window_->WielkoscLiter());
  CheckBox3->setChecked(window_->HighlightsBlocks());
  cbKonsolaWprowadzanie->setChecked(window_->ConsoleInput());
  cbKonsolaWyswietlanie->setChecked(window_->ConsoleOutput());
  CheckBox4->setChecked(window_->Pilot());
  LabelPrzyklad->setFont(BlockFont(window_->BlockFontName(), window_->BlockFontSize()));
  Shape1->SetBrushColor(KolorWypelnienia);
  Shape4->SetBrushColor(KolorObrysu);

  // Showing the dialog must not switch the theme.
  ConnectThemeRadios(false);
  const QString theme = CurrentThemeName();
  shownTheme_ = theme;
  // A theme name outside the three gives null, and then no radio ends up checked.
  QRadioButton *current = theme == kThemeDomyslny ? rbInterfejsDomyslny
                          : theme == kThemeVX10   ? rbInterfejsVX10
                          : theme == kThemeAluminiowy ? rbInterfejsAluminiowy
                                                      : nullptr;
  for (QRadioButton *r : {rbInterfejsDomyslny, rbInterfejsVX10, rbInterfejsAluminiowy}) {
    // Auto-exclusion is off while setting, because with it on a checked button cannot be unchecked
    // and the null case would leave the old choice checked.
    r->setAutoExclusive(false);
    r->setChecked(r == current);
    r->setAutoExclusive(true);
  }
  ConnectThemeRadios(true);
}

// Each click applies the theme at once, before Ok; Cancel can undo it through shownTheme_.
void Tkonfiguracja::rbInterfejsDomyslnyClick() { SwitchTheme(kThemeDomyslny); }
void Tkonfiguracja::rbInterfejsVX10Click() { SwitchTheme(kThemeVX10); }
void Tkonfiguracja::rbInterfejsAluminiowyClick() { SwitchTheme(kThemeAluminiowy); }

// The colour dialog opens on the swatch's colour; on cancel the swatch keeps its colour, and
// nothing reaches the window before Ok.
void Tkonfiguracja::ChooseColor(TColorSwatch *swatch) {
  QColorDialog ColorDialog1(ToQColor(static_cast<TColor>(swatch->BrushColor())), this);
  ColorDialog1.setObjectName("ColorDialog1");
  if (RunModal(ColorDialog1) == QDialog::Accepted)
    swatch->SetBrushColor(static_cast<int32_t>(FromQColor(ColorDialog1.currentColor())));
}

void Tkonfiguracja::SpeedButton1Click() { ChooseColor(Shape1); }
void Tkonfiguracja::SpeedButton2Click() { ChooseColor(Shape4); }

void Tkonfiguracja::BitBtn3Click() {
  // Asks first because the block font drives block size and layout; any answer but yes leaves the
  // font as it is.
  if (AskYesNo(kCaption,
               "Changing the font size, will also change the size and layout of the blocks. Do you wish to proceed?",
               0) != drYes)
    return;
  // The hidden label keeps the stored name; the dialog opens on the face that draws it.
  const std::string stored = ToCp1250(LabelPrzyklad->font().family());
  QFont initial(DrawnFontFamily(stored));
  initial.setPointSize(LabelPrzyklad->font().pointSize());
  QFontDialog FontDialog1(initial, this);
  FontDialog1.setObjectName("FontDialog1");
  if (RunModal(FontDialog1) != QDialog::Accepted) return;
  QFont chosen = FontDialog1.currentFont();
  chosen.setFamily(FromCp1250(ChosenFontName(stored, chosen.family())));
  // The dialog of the original offers 8 to 13 points only.
  chosen.setPointSize(std::clamp(chosen.pointSize() > 0 ? chosen.pointSize() : 9, 8, 13));
  LabelPrzyklad->setFont(chosen);
  // The preview stays at 9 points whatever size was chosen; only the hidden label carries the size
  // that Ok stores.
  QFont preview = chosen;
  preview.setPointSize(9);
  LabelPrzykladVisible->setFont(preview);
}

// Resets the controls only, except the theme, which switches at once like a radio click; the
// options reach the window only through Ok, and Cancel can still take the theme back.
void Tkonfiguracja::BitBtn4Click() {
  Shape1->SetBrushColor(0xBBFFFF);
  Shape4->SetBrushColor(0);
  CheckBox1->setChecked(true);
  CheckBox2->setChecked(false);
  CheckBox3->setChecked(true);
  CheckBox4->setChecked(false);
  CheckBox5->setChecked(true);
  cbKonsolaWprowadzanie->setChecked(false);
  cbKonsolaWyswietlanie->setChecked(false);
  const QFont font = BlockFont("Courier New", 9);
  LabelPrzyklad->setFont(font);
  LabelPrzykladVisible->setFont(font);
  SwitchTheme(kThemeDomyslny);
}

// Any answer but yes keeps the file; on yes vxview.dat is deleted and an error is ignored.
// SaveWindowLayout writes only when that file exists, so the close keeps it absent, and
// LoadWindowLayout at the next start applies the design layout and then writes the file.
void Tkonfiguracja::BitBtn5Click() {
  if (AskYesNo(kCaption,
               "Are you sure you want to restore the default window layout (changes will be visible, when the "
               "program is restarted)?",
               0) != drYes)
    return;
  std::error_code ec;
  std::filesystem::remove(ProgramFile("vxview.dat"), ec);
}

void Tkonfiguracja::BitBtn2Click() {
  // The pilot box stays checked only on a yes; refusing unchecks it before its value is passed on
  // below.
  if (CheckBox4->isChecked() &&
      AskYesNo(kCaption,
               "Enabling the \"pilot mode\" will cause the program to submit debugging information. Do you want to "
               "enable it?",
               1) != drYes)
    CheckBox4->setChecked(false);
  window_->SetChangesOperators(CheckBox5->isChecked());
  window_->SetDynamiczneTablice(CheckBox1->isChecked());
  window_->SetWielkoscLiter(CheckBox2->isChecked());
  window_->SetPodswietlajBloki(CheckBox3->isChecked());
  window_->SetConsoleInput(cbKonsolaWprowadzanie->isChecked());
  window_->SetConsoleOutput(cbKonsolaWyswietlanie->isChecked());
  const QFont font = LabelPrzyklad->font();
  window_->SetBlockFont(ToCp1250(font.family()), font.pointSize());
  // The two colours are written directly, not through window_.
  KolorWypelnienia = Shape1->BrushColor();
  KolorObrysu = Shape4->BrushColor();
  window_->SetPilot(CheckBox4->isChecked());
  // SettingsSaved keeps whether the file could be written; the dialog ends with drOk whatever the
  // result.
  SettingsSaved = window_->SaveSettings();
  done(drOk);
}

// When the last save succeeded, LoadSettings rereads the file and so puts back every option, the
// theme included.
void Tkonfiguracja::BitBtn1Click() {
  // A settings file that could not be written holds older options than the user set: only the
  // theme tried here goes back.
  if (window_->SettingsFileCurrent())
    window_->LoadSettings();
  else if (CurrentThemeName() != shownTheme_)
    SwitchTheme(shownTheme_);
  done(drCancel);
}

// Ends with drCancel directly, without the theme or settings restore that BitBtn1Click performs.
void Tkonfiguracja::reject() { done(drCancel); }

void Tkonfiguracja::keyPressEvent(QKeyEvent *event) {
  // Plain Escape goes through the Cancel button so its restore runs; Escape with a modifier and
  // all other keys get QDialog's handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    BitBtn1->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quilo
