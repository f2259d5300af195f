// The "New extension creator" window: writes a new extension project (the C++/CMake kit beside
// the program) into a folder the user chooses, with the library's file name, the extension's
// name and its description filled in.
#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quilo {

class TPlugInKreator : public QDialog {
  Q_OBJECT
 public:
  explicit TPlugInKreator(QWidget *parent = nullptr);
  ~TPlugInKreator() override;

  // "Select...": the chosen folder, or an empty field when the picker is cancelled.
  void BitBtn3Click();
  // "&Generate": closes with the OK result when the project was written.
  void BitBtn1Click();
  // True when the project was written; every outcome is told to the user.
  bool GenerateExtensionProject();

  // The kit the project is made from: the program folder, then "Creator/Extensions/Cpp".
  static std::filesystem::path TemplateFolder();

  // The folder picker (the chosen folder, empty when cancelled). Tests answer here.
  std::function<QString()> ChooseDirectory;

  QLabel *Label2, *Label6, *Label1, *Label7, *Label3, *Label8, *Label4, *Label5;
  QLineEdit *edNazwaPliku, *edNazwaRozszerzenia, *edKatalog;
  QPlainTextEdit *edOpisRozszerzenia;
  QRadioButton *rbDelphi70, *RadioButton2, *RadioButton3, *RadioButton4;
  QPushButton *BitBtn3, *BitBtn2, *BitBtn1;
};

// The window while it exists.
extern TPlugInKreator *PlugInKreator;

}  // namespace quilo
