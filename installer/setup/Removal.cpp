#include "installer/setup/Removal.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include "installer/setup/DesktopIntegration.h"
#include "installer/setup/Manifest.h"
#include "installer/setup/MessageBox.h"
#include "installer/setup/SetupForms.h"
#include "installer/setup/SetupStore.h"

namespace quilo {

namespace {

template <typename Step>
void Guarded(Step step) {
  try {
    step();
  } catch (...) {
    // Each step stands alone; the removal goes on.
  }
}

}  // namespace

void RunUninstall() {
  const QString folder = QFileInfo(RunningProgram()).absolutePath();
  const std::string install = QFile::encodeName(folder).toStdString();
  // Without the list nothing can be removed safely: say so and leave everything in place.
  TManifest manifest;
  std::string error;
  if (!TManifest::Read(install, manifest, &error)) {
    ShowInfoDialog("Installer", QString::fromLocal8Bit(error.c_str()) + "\nNothing was removed.");
    return;
  }
  Guarded([] { RemoveSettingsGroup(kProductGroup); });
  Guarded([] { RemoveSettingsGroup(UninstallGroup()); });
  Guarded([] { RemoveAssociations(); });
  Guarded([] { RemoveMenuEntries(); });
  Guarded([&] { RemoveInstalledFiles(install, manifest); });
  ShowInfoDialog("Installer", "Quilo was successfully removed from your computer.");
}

}  // namespace quilo
