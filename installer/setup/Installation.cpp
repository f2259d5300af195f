#include "installer/setup/Installation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "installer/cabinet/CabinetReader.h"
#include "installer/cabinet/NoFollow.h"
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

namespace {

std::string Local(const QString &path) { return QFile::encodeName(path).toStdString(); }

// The manifest already in the folder (a reinstallation adds to it).
TManifest ExistingManifest(const std::string &folder) {
  TManifest manifest;
  TManifest::Read(folder, manifest);
  return manifest;
}

constexpr char kCabinetName[] = "vx.cab";

// Copies through a temporary file made new in the folder, so a running "Uninstall" can be
// replaced and a link of either name is never written through.
bool CopyProgram(const std::string &from, const std::string &folder) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return false;
  struct stat st;
  bool ok = ::fstat(source, &st) == 0;
  int error = 0;
  const TFolder at = OpenFolderBelow(folder, "", false, &error);
  ok = ok && at.IsOpen() &&
       ReplaceFile(at, kUninstallName, kUninstallTemporary, 0700,
                   [&](int fd) {
                     std::vector<char> buffer(1 << 20);
                     for (;;) {
                       const ssize_t n = ::read(source, buffer.data(), buffer.size());
                       if (n < 0 && errno == EINTR) continue;
                       if (n <= 0) return n == 0 && ::fchmod(fd, st.st_mode & 0777) == 0;
                       if (!WriteAll(fd, buffer.data(), size_t(n))) return false;
                     }
                   },
                   &error);
  ::close(source);
  return ok;
}

// The payload could not be written or the list of installed files could not be kept: the
// installation stops with the system's reason.
class EInstallWrite : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Deletes the temporary cabinet (a file, or whatever link stands in its place) and drops it from
// the list once it is gone.
void RemoveCabinet(const std::string &target, TManifest &manifest) {
  if (::unlink((target + "/" + kCabinetName).c_str()) != 0 && errno != ENOENT) return;
  const auto it = std::find(manifest.Files.begin(), manifest.Files.end(), kCabinetName);
  if (it == manifest.Files.end()) return;
  manifest.Files.erase(it);
  manifest.Write(target);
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
  // Listed before it is made (the removal knows its temporary name), so a removal finds whatever
  // an interruption leaves.
  manifest.AddFile(kUninstallName);
  if (!manifest.Write(target)) return false;
  return CopyProgram(Local(RunningProgram()), target);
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
      TPayload payload;
      if (FindPayload(Local(RunningProgram()), payload, &error)) {
        manifest.AddFile(kCabinetName);
        if (!manifest.Write(target, &error) || !WritePayload(Local(RunningProgram()), payload, cabinet, &error))
          throw EInstallWrite(error);
      } else {
        ShowPlainMessage("Instalation file not found!");
      }

      if (!kopy->STCabReader) kopy->STCabReader = std::make_unique<TSTCabReader>();
      TSTCabReader &reader = *kopy->STCabReader;
      reader.ExecutableNames = {"Quilo", "quilo-extension-check", "Uninstall"};
      FDICABINETINFO info{};
      const int count = reader.IsCabinet(cabinet, info) ? int(info.cFiles) : 0;
      kopy->G->SetMaxValue(count + 2);
      std::string listError;
      reader.OnCopyFile = [&](TSTCabReader *, const std::string &stored, int32_t, uint16_t, uint16_t, uint16_t,
                              uint16_t, std::string &, bool &abort) {
        std::string name = stored;
        for (char &c : name)
          if (c == '\\') c = '/';
        // The list names the file and its new folders on disk before they are made.
        RecordMissingFolders(target, name, manifest);
        manifest.AddFile(name);
        if (!manifest.Write(target, &listError)) {
          abort = true;
          return;
        }
        kopy->STCabReaderCopyFile(QString::fromLocal8Bit(stored.c_str()));
      };
      try {
        reader.ExtractFiles(cabinet, target, false);
      } catch (const ESTCabinet &) {
        if (!listError.empty()) throw EInstallWrite(listError);
        throw;
      }
      kopy->STCabReader.reset();
      RemoveCabinet(target, manifest);
      if (!manifest.Write(target, &error)) throw EInstallWrite(error);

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
    } catch (const EInstallWrite &e) {
      ShowInfoDialog("Information", QStringLiteral("Installation is not completely. Please try install again.\n") +
                                        QString::fromLocal8Bit(e.what()));
    } catch (const std::exception &) {
      ShowInfoDialog("Information", "Installation is not completely. Please try install again.");
    }
    // What was unpacked stays, and the list of installed files already names it.
    kopy->STCabReader.reset();
    if (!cabinet.empty()) RemoveCabinet(target, manifest);
  }

  if (forms.wizard) forms.wizard->ShowFinalPage();
  if (kopy) kopy->hide();
  if (forms.wizard) RunModal(*forms.wizard);
}

}  // namespace quilo
