/*
 * Builds the fixed-size extension-project dialog from absolute geometry and, on Generate, checks
 * the form step by step before writing a project from the kit beside the program. The constructor
 * registers the window in PlugInKreator and the destructor clears it. The folder picker sits
 * behind ChooseDirectory so it can be replaced. GenerateExtensionProject normalises the file name,
 * then refuses, in order: a bad name, an empty or unusable folder, an incomplete kit and a link
 * refusal, each with a message. Only then does it convert the name and description to code page
 * 1250 and call WriteExtensionProject, and only a true result lets BitBtn1Click accept the dialog.
 */
#include "workbench/extensions/ExtensionCreator.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <string>

#include "exthost/ExtensionProject.h"
#include "platform/Cp1250Text.h"
#include "platform/FormControls.h"
#include "platform/ProgramFolder.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

// Set by each constructor; the destructor clears it only while it still points at that window.
TPlugInKreator *PlugInKreator = nullptr;

namespace {

// The blue, centred notes under the fields. A stand-in font wider than Tahoma widens the note
// about its centre (inside the window) instead of cutting its lines off.
QLabel *MakeNote(QWidget *parent, const char *name, const QString &text, const QRect &geometry, int windowWidth) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(palette);
  label->setFont(FormFont(11));
  const QSize wanted = label->sizeHint();
  // The note is at least as wide as its text wants and never wider than the window. With a
  // 305-pixel rect at x 16 and text wanting 400, the width is 400 and x is 168 - 200 = -32,
  // clamped to 0.
  const int width = std::min(std::max(geometry.width(), wanted.width()), windowWidth);
  const int x = std::clamp(geometry.center().x() - width / 2, 0, windowWidth - width);
  // The height likewise grows to the text's wanted height but never shrinks below the given rect.
  label->setGeometry(x, geometry.y(), width, std::max(geometry.height(), wanted.height()));
  return label;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, const QString &text, const QRect &geometry) {
  auto *edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  edit->setFrame(false);
  return edit;
}

QRadioButton *MakeRadio(QWidget *parent, const char *name, const QString &text, int x, int y, bool enabled) {
  auto *radio = new QRadioButton(text, parent);
  radio->setObjectName(name);
  radio->move(x, y);
  radio->adjustSize();
  radio->setEnabled(enabled);
  return radio;
}

}  // namespace

TPlugInKreator::TPlugInKreator(QWidget *parent) : QDialog(parent) {
  PlugInKreator = this;
  setObjectName("PlugInKreator");
  setWindowTitle("New extension creator");
  // The size is fixed before the notes are made, because each note is clamped to width().
  setFixedSize(636, 377);
  setFont(FormFont(12));

  Label2 = MakeLabel(this, "Label2", "Extension file name", 16, 8);
  edNazwaPliku = MakeEdit(this, "edNazwaPliku", "NewExtension.so", QRect(16, 24, 297, 22));
  Label6 = MakeNote(this, "Label6",
                    "The extension file name should reflect the functionality the \nextension represents. The name "
                    "needs to meet \nall operating system requirements",
                    QRect(16, 48, 305, 39), width());
  Label1 = MakeLabel(this, "Label1", "Full extension name", 16, 104);
  edNazwaRozszerzenia = MakeEdit(this, "edNazwaRozszerzenia", "Extension name", QRect(16, 120, 297, 22));
  Label7 = MakeNote(this, "Label7", "Full extension name should reflect\nthe functionality of this extension",
                    QRect(16, 144, 289, 26), width());
  Label3 = MakeLabel(this, "Label3", "Short extension description", 336, 8);
  edOpisRozszerzenia = new QPlainTextEdit(this);
  edOpisRozszerzenia->setObjectName("edOpisRozszerzenia");
  edOpisRozszerzenia->setGeometry(336, 24, 289, 121);
  edOpisRozszerzenia->setFrameShape(QFrame::NoFrame);
  edOpisRozszerzenia->setPlainText("Information\n...\n\nAuthor\n...");
  Label8 = MakeNote(this, "Label8",
                    "The description should contain a short information about \nextensions(for what it is meant to "
                    "be used) the description \nshould contain information about the authors",
                    QRect(336, 147, 289, 39), width());
  Label4 = MakeLabel(this, "Label4", "Programming language", 16, 207);
  // The one kit there is: C++ built with CMake.
  rbDelphi70 = MakeRadio(this, "rbDelphi70", "C++ (CMake)", 16, 226, true);
  // Checked by default. It is the only enabled choice, and GenerateExtensionProject returns false
  // unless it is checked.
  rbDelphi70->setChecked(true);
  RadioButton2 = MakeRadio(this, "RadioButton2", "Visual Studio C#", 16, 245, false);
  RadioButton3 = MakeRadio(this, "RadioButton3", "Visual Studio C++", 144, 226, false);
  RadioButton4 = MakeRadio(this, "RadioButton4", "Visual Studio VB", 144, 244, false);
  Label5 = MakeLabel(this, "Label5", "Directory in which an extension project is to be created", 16, 280);
  edKatalog = MakeEdit(this, "edKatalog", QString(), QRect(16, 296, 537, 22));
  BitBtn3 = MakeButton(this, "BitBtn3", "Select...", QRect(558, 294, 68, 25));
  // Only Generate is the default button; with autoDefault off, focusing Select or Cancel does not
  // take Enter from it.
  BitBtn3->setAutoDefault(false);
  BitBtn2 = MakeButton(this, "BitBtn2", "Cancel", QRect(472, 344, 75, 25));
  BitBtn2->setAutoDefault(false);
  BitBtn1 = MakeButton(this, "BitBtn1", "&Generate", QRect(552, 344, 75, 25));
  BitBtn1->setDefault(true);

  // Kept in a member so tests can swap the picker; when it is unset, BitBtn3Click empties the
  // folder field.
  ChooseDirectory = [this] {
    return QFileDialog::getExistingDirectory(this, "Select a destination directory for the project ...", QString(),
                                             QFileDialog::ShowDirsOnly);
  };
  connect(BitBtn3, &QPushButton::clicked, this, &TPlugInKreator::BitBtn3Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(BitBtn1, &QPushButton::clicked, this, &TPlugInKreator::BitBtn1Click);
}

TPlugInKreator::~TPlugInKreator() {
  if (PlugInKreator == this) PlugInKreator = nullptr;
}

std::filesystem::path TPlugInKreator::TemplateFolder() {
  return std::filesystem::path(ProgramFolder()) / kExtensionKitFolder;
}

void TPlugInKreator::BitBtn3Click() { edKatalog->setText(ChooseDirectory ? ChooseDirectory() : QString()); }

void TPlugInKreator::BitBtn1Click() {
  // After any refusal or failure the dialog stays open with what the user entered.
  if (GenerateExtensionProject()) accept();
}

bool TPlugInKreator::GenerateExtensionProject() {
  // Without this radio checked, nothing is written and no message is shown.
  if (!rbDelphi70->isChecked()) return false;
  // The name is normalised by ExtensionLibraryFileName and written back to the field before any
  // check, so the user sees the form that was checked.
  const std::string fileName = ExtensionLibraryFileName(edNazwaPliku->text().toStdString());
  edNazwaPliku->setText(QString::fromStdString(fileName));
  TExtensionProject project;
  // The project name comes from the normalised file name, not from the full-name field.
  project.ProjectName = ExtensionProjectName(fileName);
  // A name the kit cannot build, or the extension list could not show, is refused here rather
  // than in the user's build.
  if (const std::string refusal = ExtensionFileNameRefusal(fileName); !refusal.empty()) {
    ShowInfoMessage("Information", refusal);
    return false;
  }

  // A field of blanks counts as empty, but the untrimmed text is what becomes the target path.
  if (edKatalog->text().trimmed().isEmpty()) {
    ShowInfoMessage("Information", "Enter the destination directory!");
    return false;
  }
  const std::filesystem::path target(edKatalog->text().toStdString());
  if (const std::string refusal = ExtensionFolderRefusal(target); !refusal.empty()) {
    ShowInfoMessage("Information", refusal);
    return false;
  }
  const std::filesystem::path kit = TemplateFolder();
  if (!ExtensionKitComplete(kit)) {
    ShowInfoMessage("Information", "File with DLL template missing. Project generation is not possible.");
    return false;
  }
  if (const std::string refusal = ExtensionProjectLinkRefusal(kit, target); !refusal.empty()) {
    ShowInfoMessage("Information", refusal);
    return false;
  }
  // Both texts are stored in code page 1250.
  project.Name = ToCp1250(edNazwaRozszerzenia->text());
  // Lines are rejoined with CR LF, so "Information\n..." is stored as "Information\r\n...".
  project.Description = ToCp1250(edOpisRozszerzenia->toPlainText().split(QLatin1Char('\n')).join("\r\n"));
  std::string error;
  // The error text filled in by WriteExtensionProject is not shown; only a fixed message is.
  if (!WriteExtensionProject(kit, target, project, error)) {
    ShowInfoMessage("Information", "Due to an error, an extension library project has not been generated!");
    return false;
  }
  ShowInfoMessage("Information", "An extension library project has been generated correctly.");
  return true;
}

}  // namespace quilo
