/*
 * Runs the extension manager against the ExtensionHost passed in, editing its entries in place.
 * RefreshExtensionList rebuilds the visible list and the hidden FileListBox from
 * AddEntriesForNewFiles, storing each file's code page 1250 name in the line's user data.
 * Selecting a line fills the two read-only views, and ticking a line loads or releases that
 * entry's library at once. The filling_ flag marks rows and ticks changed by the code, so the
 * signal handlers skip them. Importing checks a library and copies it into the folder, reloads the
 * extensions and rebuilds the list; Ok saves the list and accepts.
 */
#include "workbench/extensions/ExtensionManager.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <filesystem>

#include "exthost/ExtensionCheck.h"
#include "exthost/ExtensionFolder.h"
#include "exthost/ExtensionList.h"
#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"
#include "platform/FormControls.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/extensions/ExtensionCreator.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

TPlugInMGR *PlugInMGR = nullptr;

namespace {

// Line breaks as the text view takes them.
QString LinesOf(const std::string &text) {
  // CR LF is replaced first; replacing the lone CR first would turn "a\r\nb" into "a\n\nb", with
  // an empty line.
  QString s = FromCp1250(text);
  s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

void Append(QTextEdit *view, const QString &text, QColor colour, bool bold) {
  QTextCursor cursor(view->document());
  cursor.movePosition(QTextCursor::End);
  // A new block is started only after existing text, so the first appended text does not begin
  // with an empty line.
  if (!view->document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  format.setForeground(colour);
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  cursor.setBlockCharFormat(format);
  cursor.insertText(text, format);
}

// A library that failed the check is never switched on nor read here; the user is told why, as an
// import is refused.
void TellCheckFailed(const std::string &fileName, const std::string &why) {
  // The file name is already in code page 1250; only the reason is converted from UTF-8.
  ShowInfoMessage("Information",
                  "The library " + fileName + " is not a Quilo extension library: " + Utf8ToCp1250(why));
}

QTextEdit *MakeView(QWidget *parent, const char *name, const QRect &geometry) {
  auto *view = new QTextEdit(parent);
  view->setObjectName(name);
  view->setGeometry(geometry);
  view->setReadOnly(true);
  view->setAcceptRichText(false);
  view->setLineWrapMode(QTextEdit::NoWrap);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view->setFont(FormFont(11));
  return view;
}

}  // namespace

TPlugInMGR::TPlugInMGR(ExtensionHost &host, QWidget *parent) : QDialog(parent), host_(host) {
  PlugInMGR = this;
  setObjectName("PlugInMGR");
  setWindowTitle("Extension manager");
  setFixedSize(720, 379);
  setFont(FormFont(12));

  Label1 = MakeLabel(this, "Label1", "Available extensions", 8, 8);
  listaRozszerzen = new QListWidget(this);
  listaRozszerzen->setObjectName("listaRozszerzen");
  listaRozszerzen->setGeometry(8, 24, 201, 145);
  btnDodaj = MakeButton(this, "btnDodaj", "Import extension", QRect(8, 176, 129, 25));
  Label2 = MakeLabel(this, "Label2", "Additional extension information", 232, 8);
  reDodatkoweInformacje = MakeView(this, "reDodatkoweInformacje", QRect(232, 24, 473, 97));
  Label3 = MakeLabel(this, "Label3", "Functions exported by extension:", 232, 134);
  RichEditFunkcje = MakeView(this, "RichEditFunkcje", QRect(232, 152, 473, 177));
  btnNoweRozszerzenie = MakeButton(this, "btnNoweRozszerzenie", "New extension creator", QRect(8, 344, 177, 25));
  btnAnuluj = MakeButton(this, "btnAnuluj", "Cancel", QRect(551, 345, 75, 25));
  btnZastosuj = MakeButton(this, "btnZastosuj", "Ok", QRect(632, 345, 75, 25));
  for (QPushButton *button : {btnDodaj, btnNoweRozszerzenie, btnAnuluj, btnZastosuj}) button->setAutoDefault(false);
  FileListBox = new QListWidget(this);
  FileListBox->setObjectName("FileListBox");
  FileListBox->hide();

  ChooseImportFile = [this] {
    QFileDialog dialog(this);
    dialog.setObjectName("OpenDialog");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter("Quilo extension file (*.so)");
    // An accepted dialog with no selected file still yields an empty string, which btnDodajClick
    // treats as a cancel.
    return RunModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                      : QString();
  };

  connect(listaRozszerzen, &QListWidget::currentRowChanged, this, [this] {
    // Rows changed while the list is rebuilt are skipped, so clearing and refilling it shows no
    // details or messages.
    if (!filling_) listaRozszerzenClick();
  });
  connect(listaRozszerzen, &QListWidget::itemChanged, this, &TPlugInMGR::LineTickChanged);
  connect(btnDodaj, &QPushButton::clicked, this, &TPlugInMGR::btnDodajClick);
  connect(btnNoweRozszerzenie, &QPushButton::clicked, this, &TPlugInMGR::btnNoweRozszerzenieClick);
  connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnZastosuj, &QPushButton::clicked, this, &TPlugInMGR::btnZastosujClick);

  FormCreate();
}

TPlugInMGR::~TPlugInMGR() {
  if (PlugInMGR == this) PlugInMGR = nullptr;
}

void TPlugInMGR::FormCreate() {
  // The host's paths are set before the list is built from it.
  host_.SetPaths();
  RefreshExtensionList();
}

std::string TPlugInMGR::LineFileName(int row) const {
  const QListWidgetItem *item = listaRozszerzen->item(row);
  // The user data holds the raw code page 1250 bytes, so the name matches the host's entries
  // exactly, instead of the display text converted back.
  return item ? item->data(Qt::UserRole).toByteArray().toStdString() : std::string();
}

void TPlugInMGR::RefreshExtensionList() {
  filling_ = true;
  // Files new to the folder get their entries here, before the list is cleared and refilled.
  const std::vector<std::string> files = AddEntriesForNewFiles(host_);
  FileListBox->clear();
  listaRozszerzen->clear();
  for (const std::string &file : files) {
    FileListBox->addItem(FromCp1250(file));
    auto *line = new QListWidgetItem(FromCp1250(file));
    line->setData(Qt::UserRole, QByteArray::fromStdString(file));
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    const TPlugInEntry *entry = FindExtensionEntry(host_, file);
    // A line is ticked only when its file has an entry whose Enabled is nonzero.
    line->setCheckState(entry && entry->Enabled != 0 ? Qt::Checked : Qt::Unchecked);
    listaRozszerzen->addItem(line);
  }
  filling_ = false;
}

TPlugInEntry *TPlugInMGR::SelectedEntry(std::string &fileName) {
  fileName = LineFileName(listaRozszerzen->currentRow());
  return FindExtensionEntry(host_, fileName);
}

void TPlugInMGR::listaRozszerzenClick() {
  reDodatkoweInformacje->clear();
  // With no selection, as right after the list is cleared, the information view is left empty.
  if (listaRozszerzen->currentRow() < 0) return;
  std::string file;
  TPlugInEntry *entry = SelectedEntry(file);
  if (!entry) {
    ShowInfoMessage("Information", "The library has been removed from the extension directory!");
    return;
  }
  Append(reDodatkoweInformacje, LinesOf(entry->Name.Text()), Qt::blue, true);
  Append(reDodatkoweInformacje, LinesOf(entry->Description.Text()), Qt::black, false);

  RichEditFunkcje->clear();
  std::vector<std::pair<std::string, std::string>> functions;
  // The checking program is used only when the library is already loaded and the host asks for
  // checks first; otherwise the host reads the list itself.
  if (entry->Handle != 0 && host_.CheckBeforeReading) {
    // Listed by the checking program, so that a library that crashes or hangs while it lists
    // them cannot take the workbench down.
    const ExtensionCheckResult check = CheckExtensionApart(host_.LibraryPath(*entry));
    // A failed check is reported, but whatever function list it returned is still shown.
    if (!check.Problem.empty()) TellCheckFailed(file, check.Problem);
    functions = check.FunctionList;
  } else {
    functions = host_.ReadFunctionList(*entry);
  }
  for (const auto &[name, description] : functions) {
    Append(RichEditFunkcje, LinesOf(name), QColor(0x36, 0x36, 0x36), true);
    // The added CR LF leaves an empty line after each description, separating the functions.
    Append(RichEditFunkcje, LinesOf(description + "\r\n"), Qt::black, false);
  }
  reDodatkoweInformacje->moveCursor(QTextCursor::Start);
  RichEditFunkcje->moveCursor(QTextCursor::Start);
}

void TPlugInMGR::LineTickChanged(QListWidgetItem *item) {
  if (filling_) return;
  // The line whose box was clicked becomes the selected one, as a click on the box selects it.
  if (listaRozszerzen->currentItem() != item) listaRozszerzen->setCurrentItem(item);
  listaRozszerzenClickCheck();
}

void TPlugInMGR::listaRozszerzenClickCheck() {
  QListWidgetItem *line = listaRozszerzen->currentItem();
  if (!line) return;
  std::string file;
  TPlugInEntry *entry = SelectedEntry(file);
  if (!entry) {
    ShowInfoMessage("Information", "The library has been removed from the extensions directory!");
    // The untick is made under filling_ so that itemChanged does not re-enter this method.
    filling_ = true;
    line->setCheckState(Qt::Unchecked);
    filling_ = false;
    return;
  }
  const bool ticked = line->checkState() == Qt::Checked;
  // Enabled is set before loading; a failed load below puts it back to 0 and unticks the line.
  entry->Enabled = ticked ? 1 : 0;
  if (ticked) {
    // Loaded afresh but not started: the compiler uses it from the next compilation, the start
    // hook runs at the next program start.
    if (const std::string why = host_.ReadExtensionInfo(*entry); !why.empty()) {
      entry->Enabled = 0;
      filling_ = true;
      line->setCheckState(Qt::Unchecked);
      filling_ = false;
      TellCheckFailed(file, why);
    }
  } else {
    // A started library is shut down before it goes.
    host_.ReleaseExtension(*entry);
  }
}

void TPlugInMGR::btnDodajClick() {
  const QString chosen = ChooseImportFile ? ChooseImportFile() : QString();
  if (chosen.isEmpty()) return;
  const std::filesystem::path file(chosen.toStdString());

  // A file the list could never show, or that is no extension library, never reaches the folder.
  if (const std::string why = ExtensionFileNameProblem(file.filename().string()); !why.empty()) {
    ShowInfoMessage("Import", Utf8ToCp1250("The chosen file cannot be imported: " + why + "."));
    return;
  }
  // The library is checked before anything is copied, so a failed check leaves the folder
  // untouched.
  if (const std::string why = CheckImportedLibrary(file); !why.empty()) {
    ShowInfoMessage("Import", Utf8ToCp1250("The chosen file is not a Quilo extension library: " + why));
    return;
  }
  const std::filesystem::path target = ImportTarget(host_, file);
  std::error_code ec;
  // exists is given an error code, so a failing query counts as no existing file and no question
  // is asked. Any answer but yes keeps the old library.
  if (std::filesystem::exists(target, ec) &&
      AskYesNo("Import",
               "An extension under the same name has already been installed in the program. Do you wish to "
               "substitute the chosen file for it?",
               0) != drYes)
    return;

  // Copied beside the target first and renamed over it, so a failed copy leaves the old library
  // whole and a library still mapped keeps its own file.
  std::filesystem::path staged;
  std::string error;
  // CommitImport runs only after StageImport succeeds; the error text of whichever failed is
  // shown.
  if (!StageImport(file, target, staged, error) || !CommitImport(staged, target, error)) {
    ShowInfoMessage("Import", Utf8ToCp1250("The extension could not be copied into the extension directory: " + error));
    return;
  }
  // All extensions are reloaded, then the list is rebuilt so that it shows the imported file.
  host_.UnloadExtensions();
  host_.LoadExtensions();
  RefreshExtensionList();
  // The file is already in the folder, so Cancel stays off for the rest of the dialog, and
  // keyPressEvent blocks Esc as well.
  btnAnuluj->setEnabled(false);
}

void TPlugInMGR::btnZastosujClick() {
  // A failed save is reported, but the dialog still closes with accept.
  if (!host_.SaveExtensionList()) ShowInfoMessage("Information", Utf8ToCp1250(host_.LastError()));
  if (tools) tools->BuildInsertMenu();
  accept();
}

void TPlugInMGR::btnNoweRozszerzenieClick() {
  // The creator lives only for the modal run; its destructor clears PlugInKreator.
  TPlugInKreator creator(this);
  RunModal(creator);
}

void TPlugInMGR::keyPressEvent(QKeyEvent *event) {
  // Esc is the Cancel button, which an import switches off.
  if (event->key() == Qt::Key_Escape && !btnAnuluj->isEnabled()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace quilo
