#include "installer/setup/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <stdexcept>

#include "installer/cabinet/CabinetReader.h"
#include "installer/payload/Payload.h"
#include "installer/setup/Background.h"
#include "installer/setup/CopyProgress.h"
#include "installer/setup/DesktopIntegration.h"
#include "installer/setup/Manifest.h"
#include "installer/setup/MessageBox.h"
#include "installer/setup/ModalRunner.h"
#include "installer/setup/SetupForms.h"
#include "installer/setup/SetupStore.h"
#include "installer/setup/Wizard.h"

namespace quilo {

namespace fs = std::filesystem;

namespace {

std::string Local(const QString &path) { return QFile::encodeName(path).toStdString(); }

// The manifest already in the folder (a reinstallation adds to it).
TManifest ExistingManifest(const std::string &folder) {
  TManifest manifest;
  TManifest::Read(folder, manifest);
  return manifest;
}

// Copies through a temporary file, so a running "Uninstall" can be replaced.
bool CopyProgram(const std::string &from, const std::string &to) {
  const std::string temporary = to + ".new";
  std::error_code ec;
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, to, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

}  // namespace

QString TargetFolderOf(const QString &field) {
  QString folder = field;
  while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  if (folder.isEmpty() || !folder.startsWith(QLatin1Char('/'))) return QString();
  for (QChar c : folder)
    if (c.unicode() < 32 || c.unicode() == 127) return QString();
  return folder;
}

bool PrepareTargetFolder() {
  Twizard *wizard = Forms().wizard;
  if (!wizard) return false;
  const QString folder = TargetFolderOf(wizard->Edit1->text());
  if (folder.isEmpty()) return false;
  const std::string target = Local(folder);
  TManifest manifest = ExistingManifest(target);
  if (!CreateFolderRecorded(target, target, manifest)) return false;
  if (!CopyProgram(Local(RunningProgram()), target + "/Uninstall")) return false;
  manifest.AddFile("Uninstall");
  return manifest.Write(target);
}

void RunInstall() {
  TSetupForms &forms = Forms();
  TKopy *kopy = forms.Kopy;
  if (forms.main && forms.main->Mode == QLatin1String("FULL") && kopy && forms.wizard) {
    kopy->repaint();
    forms.main->repaint();
    std::string target;
    std::string cabinet;
    TManifest manifest;
    try {
      const QString folder = TargetFolderOf(forms.wizard->Edit1->text());
      if (folder.isEmpty()) throw std::runtime_error("no target folder");
      const QString setupFolder = QFileInfo(RunningProgram()).absolutePath() + '/';
      target = Local(folder);
      manifest = ExistingManifest(target);
      if (!CreateFolderRecorded(target, target, manifest)) throw std::runtime_error("cannot create " + target);

      kopy->G->SetMaxValue(1);
      kopy->G->SetProgress(0);

      cabinet = target + "/vx.cab";
      std::string error;
      if (!WritePayload(Local(RunningProgram()), cabinet, &error)) ShowPlainMessage("Instalation file not found!");

      if (!kopy->STCabReader) kopy->STCabReader = std::make_unique<TSTCabReader>();
      TSTCabReader &reader = *kopy->STCabReader;
      reader.ExecutableNames = {"Quilo", "Uninstall"};
      FDICABINETINFO info{};
      const int count = reader.IsCabinet(cabinet, info) ? int(info.cFiles) : 0;
      kopy->G->SetMaxValue(count + 2);
      reader.OnCopyFile = [&](TSTCabReader *, const std::string &stored, int32_t, uint16_t, uint16_t, uint16_t,
                              uint16_t, std::string &, bool &) {
        std::string name = stored;
        for (char &c : name)
          if (c == '\\') c = '/';
        RecordMissingFolders(target, name, manifest);
        manifest.AddFile(name);
        kopy->STCabReaderCopyFile(QString::fromLocal8Bit(stored.c_str()));
      };
      reader.ExtractFiles(cabinet, target, false);
      kopy->STCabReader.reset();
      if (!manifest.Write(target, &error)) throw std::runtime_error(error);

      kopy->Label1->setText("Updating registry...");
      kopy->Label1->repaint();
      WriteSetupValue("Installation", folder);
      WriteSetupValue("Setup", setupFolder);
      WriteSetupValue("User", forms.wizard->Edit2->text());
      WriteSetupValue("Company", forms.wizard->Edit3->text());
      WriteSetupValue("Project", QString());
      WriteAssociations(folder);
      WriteUninstallValue("DisplayName", "Quilo 1.1");
      WriteUninstallValue("UninstallString", folder + "/Uninstall");
      kopy->G->SetProgress(26);
      kopy->G->SetMaxValue(count + 1);
      WriteMenuEntries(folder);
      kopy->G->SetMaxValue(count + 2);
    } catch (const std::exception &) {
      // What was unpacked stays, and the list of installed files names it.
      if (!target.empty()) manifest.Write(target);
      ShowInfoDialog("Information", "Installation is not completely. Please try install again.");
    }
    if (!cabinet.empty()) {
      std::error_code ec;
      fs::remove(cabinet, ec);
    }
    kopy->STCabReader.reset();
  }

  if (forms.wizard) forms.wizard->ShowFinalPage();
  if (kopy) kopy->hide();
  if (forms.wizard) RunModal(*forms.wizard);
}

}  // namespace quilo
