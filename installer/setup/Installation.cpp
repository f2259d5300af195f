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
#include <cstring>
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

std::string Reason(const std::string &what, const std::string &path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

// Copies through a temporary file made new in the folder, so a running "Uninstall" can be
// replaced and a link of either name is never written through. False with *why.
bool CopyProgram(const std::string &from, const std::string &folder, std::string *why) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) {
    *why = Reason("Cannot read", from, errno);
    return false;
  }
  struct stat st;
  int error = 0;
  bool read = true;
  if (::fstat(source, &st) != 0) {
    read = false;
    error = errno;
  }
  const TFolder at = read ? OpenFolderBelow(folder, "", false, &error) : TFolder();
  const bool ok = at.IsOpen() &&
                  ReplaceFile(at, kUninstallName, kUninstallTemporary, 0700,
                              [&](int fd) {
                                std::vector<char> buffer(1 << 20);
                                for (;;) {
                                  const ssize_t n = ::read(source, buffer.data(), buffer.size());
                                  if (n < 0 && errno == EINTR) continue;
                                  if (n < 0) read = false;
                                  if (n <= 0) return n == 0 && ::fchmod(fd, st.st_mode & 0777) == 0;
                                  if (!WriteAll(fd, buffer.data(), size_t(n))) return false;
                                }
                              },
                              &error);
  ::close(source);
  if (!ok)
    *why = read ? Reason("Cannot write", folder + "/" + kUninstallName, error) : Reason("Cannot read", from, error);
  return ok;
}

// Errors that say the typed path cannot name a folder (as against a disk or rights that fail it).
bool IsPathError(int error) {
  return error == ENOTDIR || error == ENOENT || error == ELOOP || error == ENAMETOOLONG || error == EINVAL ||
         error == EEXIST;
}

// A file of the installation could not be written: the installation stops with its name and the
// system's reason.
class EInstallWrite : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Renames the whole new "Uninstall" over the working one, once its data reached the disk.
bool PlaceUninstaller(const std::string &target, int *osError) {
  const TFolder at = OpenFolderBelow(target, "", false, osError);
  if (!at.IsOpen()) return false;
  const int fd = ::openat(at.Fd(), kUninstallTemporary, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (!synced) *osError = errno;
  if (fd >= 0) ::close(fd);
  if (!synced) return false;
  if (::renameat(at.Fd(), kUninstallTemporary, at.Fd(), kUninstallName) == 0) return true;
  *osError = errno;
  return false;
}

// Drops a new "Uninstall" that an interrupted unpacking left half-written.
void RemoveUninstallerCopy(const std::string &target) {
  int error = 0;
  const TFolder at = OpenFolderBelow(target, "", false, &error);
  if (at.IsOpen()) RemoveFileAt(at, kUninstallTemporary, &error);
}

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

bool PrepareTargetFolder(QString *reason) {
  Twizard *wizard = Forms().wizard;
  if (!wizard) return false;
  const QString folder = TargetFolderOf(wizard->Edit1->text());
  if (folder.isEmpty()) return false;
  const std::string target = Local(folder);
  TManifest manifest = ExistingManifest(target);
  std::string why;
  int error = 0;
  if (!CreateFolderRecorded(target, target, manifest, &error)) {
    if (!IsPathError(error)) why = Reason("Cannot create", target, error);
  } else {
    // Listed before it is made (the removal knows its temporary name), so a removal finds
    // whatever an interruption leaves.
    manifest.AddFile(kUninstallName);
    if (manifest.Write(target, &why) && CopyProgram(Local(RunningProgram()), target, &why)) return true;
  }
  if (reason) *reason = QString::fromLocal8Bit(why.c_str());
  return false;
}

void RunInstall() {
  TSetupForms &forms = Forms();
  TKopy *kopy = forms.Kopy;
  const bool installs = forms.main && forms.main->Mode == QLatin1String("FULL") && kopy && forms.wizard;
  // An installation says it finished only when it wrote everything.
  bool finished = !installs;
  if (installs) {
    kopy->repaint();
    forms.main->repaint();
    std::string target;
    std::string cabinet;
    TManifest manifest;
    bool payloadFound = false;
    try {
      const QString folder = TargetFolderOf(forms.wizard->Edit1->text());
      if (folder.isEmpty()) throw std::runtime_error("no target folder");
      const QString setupFolder = QFileInfo(RunningProgram()).absolutePath() + '/';
      target = Local(folder);
      manifest = ExistingManifest(target);
      int osError = 0;
      if (!CreateFolderRecorded(target, target, manifest, &osError))
        throw EInstallWrite(Reason("Cannot create", target, osError));

      kopy->G->SetMaxValue(1);
      kopy->G->SetProgress(0);

      cabinet = target + "/vx.cab";
      std::string error;
      TPayload payload;
      payloadFound = FindPayload(Local(RunningProgram()), payload, &error);
      if (payloadFound) {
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
      std::string listError, placeError, extracting;
      reader.OnCopyFile = [&](TSTCabReader *, const std::string &stored, int32_t, uint16_t, uint16_t, uint16_t,
                              uint16_t, std::string &destination, bool &abort) {
        const std::string name = NameAsPath(stored);
        // The list names the file and its new folders on disk before they are made.
        RecordMissingFolders(target, name, manifest);
        manifest.AddFile(name);
        if (!manifest.Write(target, &listError)) {
          abort = true;
          return;
        }
        // The new "Uninstall" is unpacked by its temporary name: the working one stays until the
        // new one is whole, so an interruption never leaves the folder without a removal program.
        if (name == kUninstallName) destination = target + "/" + kUninstallTemporary;
        extracting = destination;
        kopy->STCabReaderCopyFile(QString::fromLocal8Bit(stored.c_str()));
      };
      reader.OnCloseFile = [&](TSTCabReader *, const std::string &stored, uint16_t, uint16_t, uint16_t, uint16_t,
                               bool &, const std::string &destination, bool &abort) {
        if (NameAsPath(stored) != kUninstallName || destination.empty()) return;
        int placeOsError = 0;
        if (!PlaceUninstaller(target, &placeOsError)) {
          placeError = Reason("Cannot write", target + "/" + kUninstallName, placeOsError);
          abort = true;
        }
      };
      try {
        reader.ExtractFiles(cabinet, target, false);
      } catch (const ESTCabinet &e) {
        if (!listError.empty()) throw EInstallWrite(listError);
        if (!placeError.empty()) throw EInstallWrite(placeError);
        // A file that could not be made or written: its name and the system's reason.
        if (e.OsError != 0 && !extracting.empty() &&
            (e.ErrorCode == FDIERROR_TARGET_FILE || e.ErrorCode == FDIERROR_USER_ABORT))
          throw EInstallWrite(Reason("Cannot write", extracting, e.OsError));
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
      // A failure of one of these steps does not stop the others; every failure is told at the end.
      QStringList failures;
      WriteAssociations(folder, &failures);
      WriteUninstallValue("DisplayName", "Quilo 1.1");
      WriteUninstallValue("UninstallString", folder + "/Uninstall");
      kopy->G->SetProgress(26);
      kopy->G->SetMaxValue(count + 1);
      WriteMenuEntries(folder, &failures);
      // The default application names the program's entry, so it follows it.
      WriteDefaultApplications(folder, &failures);
      kopy->G->SetMaxValue(count + 2);
      if (!failures.isEmpty()) throw EInstallWrite(failures.join('\n').toLocal8Bit().toStdString());
      finished = true;
    } catch (const std::exception &e) {
      // Without the payload its own message already said why.
      QString text = "Installation is not completely. Please try install again.";
      if (payloadFound) text += '\n' + QString::fromLocal8Bit(e.what()).replace("\r\n", "\n");
      ShowInfoDialog("Information", text);
    }
    // What was unpacked stays, and the list of installed files already names it.
    kopy->STCabReader.reset();
    if (!cabinet.empty()) {
      RemoveCabinet(target, manifest);
      RemoveUninstallerCopy(target);
    }
  }

  if (forms.wizard) forms.wizard->ShowFinalPage(finished);
  if (kopy) kopy->hide();
  if (forms.wizard) RunModal(*forms.wizard);
}

}  // namespace quilo
