// Runs one step of the installation and is killed in the middle of a write, as a user's kill
// would: a file size limit with SIGXFSZ at its default action ends the process the moment a file
// it writes grows past LIMIT bytes; the settings store's write is killed at its rename.
//   installer_kill_probe menu TARGET LIMIT          writes the menu entries for TARGET
//   installer_kill_probe associations TARGET LIMIT  writes the MIME package, icons and defaults
//   installer_kill_probe settings TARGET            writes the uninstall entry into the settings
//       store and is killed as it renames the store's new copy into place
//   installer_kill_probe install INSTALLER TARGET STORED LIMIT
//       installs into TARGET through the wizard; the limit is set when STORED starts to unpack
// Exits with 0 when the step finished, 2 on bad arguments.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "installer/setup/CopyProgress.h"
#include "installer/setup/DesktopIntegration.h"
#include "installer/setup/ModalRunner.h"
#include "installer/setup/SetupForms.h"
#include "installer/setup/SetupStore.h"
#include "installer/setup/Wizard.h"

namespace {
bool killAtStoreRename = false;
}

// Qt renames the settings store's new copy ("VX.conf." and six letters) over the store through
// the C library's rename, which this definition stands in for.
extern "C" int rename(const char *from, const char *to) noexcept {
  const char *slash = std::strrchr(from, '/');
  if (killAtStoreRename && std::strncmp(slash ? slash + 1 : from, "VX.conf.", 8) == 0) ::raise(SIGKILL);
  return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

namespace {

using namespace quilo;

void LimitFileSize(rlim_t bytes) {
  rlimit limit;
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Accepts the licence, installs into target and leaves the final page; other dialogs are
// answered with OK.
int Install(const QString &installer, const QString &target, const QString &stored, rlim_t bytes) {
  bool installing = false;
  SetModalRunner([&](QDialog &dialog) {
    Twizard *w = Forms().wizard;
    if (&dialog != w || installing) {
      dialog.done(mrOk);
      return int(mrOk);
    }
    installing = true;
    w->RadioButton2->click();
    w->BitBtn1->click();
    w->BitBtn4->click();
    w->Edit1->setText(target);
    w->BitBtn7->click();
    QObject::connect(Forms().Kopy, &TKopy::FileCopying, Forms().Kopy, [&](const QString &name) {
      if (name == stored) LimitFileSize(bytes);
    });
    w->BitBtn10->click();
    return dialog.result();
  });
  return RunSetup(installer);
}

}  // namespace

int main(int argc, char **argv) {
  std::signal(SIGXFSZ, SIG_DFL);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  QApplication application(argc, argv);
  const std::string step = argc > 1 ? argv[1] : "";
  if ((step == "menu" || step == "associations") && argc == 4) {
    const QString target = QString::fromLocal8Bit(argv[2]);
    LimitFileSize(rlim_t(std::atoll(argv[3])));
    if (step == "menu") {
      WriteMenuEntries(target);
    } else {
      WriteAssociations(target);
      WriteDefaultApplications(target);
    }
    return 0;
  }
  if (step == "settings" && argc == 3) {
    killAtStoreRename = true;
    WriteUninstallValue("UninstallString", QString::fromLocal8Bit(argv[2]) + "/Uninstall");
    return 0;
  }
  if (step == "install" && argc == 6)
    return Install(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]),
                   rlim_t(std::atoll(argv[5])));
  return 2;
}
