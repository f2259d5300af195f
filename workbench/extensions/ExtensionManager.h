// The "Extension manager" window: the library files of the "Extensions" folder with their ticks,
// an extension's name, description and functions, importing a library file and opening the
// generator of new extension projects. It works on the live extension list of the main window,
// so ticks take effect for the rest of the run at once; "Ok" writes the list file.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextEdit;

namespace quilo {

class ExtensionHost;
struct TPlugInEntry;

class TPlugInMGR : public QDialog {
  Q_OBJECT
 public:
  TPlugInMGR(ExtensionHost &host, QWidget *parent = nullptr);
  ~TPlugInMGR() override;

  void FormCreate();
  // Lists the folder's library files, ticked by their entries; files without one get a new entry.
  void RefreshExtensionList();
  // A line was selected: its name and description, and its functions.
  void listaRozszerzenClick();
  // The tick of the selected line changed.
  void listaRozszerzenClickCheck();
  void btnDodajClick();
  void btnZastosujClick();
  void btnNoweRozszerzenieClick();

  // The library file of a line (code page 1250); empty for no line.
  std::string LineFileName(int row) const;

  // The open dialog of the import (the file's path, empty when cancelled). Tests answer here.
  std::function<QString()> ChooseImportFile;

  QLabel *Label1, *Label2, *Label3;
  QListWidget *listaRozszerzen;
  QPushButton *btnDodaj;
  QTextEdit *reDodatkoweInformacje, *RichEditFunkcje;
  QPushButton *btnNoweRozszerzenie, *btnAnuluj, *btnZastosuj;
  QListWidget *FileListBox;  // hidden: the folder's library files

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void LineTickChanged(QListWidgetItem *item);
  TPlugInEntry *SelectedEntry(std::string &fileName);

  ExtensionHost &host_;
  bool filling_ = false;  // ticks set by the program, not by the user
};

// The window while it exists.
extern TPlugInMGR *PlugInMGR;

}  // namespace quilo
