// The "Program configuration" dialog: the twelve options of the settings file, a toolbar theme
// tried at once, and the removal of the saved window layout.
#pragma once

#include <QDialog>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace quilo {

struct TConfigurationTarget;

// A filled rectangle with a black border, in the manner of a shape control.
class TColorSwatch : public QWidget {
  Q_OBJECT
 public:
  explicit TColorSwatch(QWidget *parent = nullptr);
  int32_t BrushColor() const { return color_; }  // 0x00BBGGRR
  void SetBrushColor(int32_t color);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  int32_t color_ = 0xFFFFFF;
};

class Tkonfiguracja : public QDialog {
  Q_OBJECT
 public:
  explicit Tkonfiguracja(TConfigurationTarget *window, QWidget *parent = nullptr);

  void FormShow();
  void BitBtn2Click();  // Ok
  void BitBtn1Click();  // Cancel
  void BitBtn3Click();  // Font...
  void BitBtn4Click();  // Restore defaults
  void BitBtn5Click();  // Restore default window layout
  void SpeedButton1Click();
  void SpeedButton2Click();
  void rbInterfejsDomyslnyClick();
  void rbInterfejsVX10Click();
  void rbInterfejsAluminiowyClick();

  // The title-bar close: Cancel without reloading, so a tried theme stays unsaved.
  void reject() override;

  // False when Ok could not write the settings file: the options then stay as the user set them.
  bool SettingsSaved = false;

  QTabWidget *PageControl1;
  TColorSwatch *Shape1, *Shape4;
  QToolButton *SpeedButton1, *SpeedButton2;
  QLabel *LabelPrzyklad, *LabelPrzykladVisible;
  QPushButton *BitBtn3;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox5;
  QCheckBox *cbKonsolaWprowadzanie, *cbKonsolaWyswietlanie;
  QRadioButton *rbInterfejsDomyslny, *rbInterfejsVX10, *rbInterfejsAluminiowy;
  QPushButton *BitBtn5;
  QCheckBox *CheckBox4;
  QPushButton *BitBtn4, *BitBtn1, *BitBtn2;

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void ChooseColor(TColorSwatch *swatch);
  void ConnectThemeRadios(bool on);
  TConfigurationTarget *window_;
  QString shownTheme_;  // the theme in force when the dialog was shown
};

// The dialog while it is open (the form object "konfiguracja"); null otherwise.
extern Tkonfiguracja *konfiguracja;

}  // namespace quilo
