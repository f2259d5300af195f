#include "installer/setup/Removal.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>
#include <vector>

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
  std::vector<std::string> left;
  bool finished = false;
  Guarded([&] {
    left = RemoveInstalledFiles(install, manifest);
    finished = true;
  });
  if (finished && left.empty()) {
    ShowInfoDialog("Installer", "Quilo was successfully removed from your computer.");
    return;
  }
  QString text = "Quilo was not completely removed from your computer.";
  if (!left.empty()) text += " These files could not be deleted:";
  constexpr size_t kNamed = 10;
  for (size_t i = 0; i < left.size() && i < kNamed; ++i)
    text += '\n' + folder + '/' + QString::fromLocal8Bit(left[i].c_str());
  if (left.size() > kNamed) text += QStringLiteral("\n(and %1 more)").arg(left.size() - kNamed);
  text += "\nUninstall and its list of files stay, so the removal can be run again.";
  ShowInfoDialog("Installer", text);
}

}  // namespace quilo
