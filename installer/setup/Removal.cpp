#include "installer/setup/Removal.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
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

// A settings value that names no folder (the rights probe's "Install" names none) is nobody's.
bool NamesFolderOrNone(const QString &value, const QString &folder) {
  return value.isEmpty() || value == QLatin1String("Install") || IsSameFolder(value, folder);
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
  // What a later installation into another folder rewrote is that installation's now.
  Guarded([&] {
    if (NamesFolderOrNone(SettingsValue(kProductGroup, "Installation"), folder)) RemoveSettingsGroup(kProductGroup);
  });
  Guarded([&] {
    const QString uninstaller = SettingsValue(UninstallGroup(), "UninstallString");
    const QString name = QStringLiteral("/") + kUninstallName;
    if (uninstaller.isEmpty() ||
        (uninstaller.endsWith(name) && NamesFolderOrNone(uninstaller.chopped(name.size()), folder)))
      RemoveSettingsGroup(UninstallGroup());
  });
  Guarded([&] { RemoveSettingsLeftovers(); });
  QStringList problems;
  Guarded([&] { RemoveAssociations(folder, &problems); });
  Guarded([&] { RemoveMenuEntries(folder); });
  std::vector<std::string> left;
  bool finished = false;
  Guarded([&] {
    left = RemoveInstalledFiles(install, manifest);
    finished = true;
  });
  if (finished && left.empty() && problems.isEmpty()) {
    ShowInfoDialog("Installer", "Quilo was successfully removed from your computer.");
    return;
  }
  QString text = "Quilo was not completely removed from your computer.";
  if (!left.empty()) text += " These files could not be deleted:";
  constexpr size_t kNamed = 10;
  for (size_t i = 0; i < left.size() && i < kNamed; ++i)
    text += '\n' + folder + '/' + QString::fromLocal8Bit(left[i].c_str());
  if (left.size() > kNamed) text += QStringLiteral("\n(and %1 more)").arg(left.size() - kNamed);
  for (const QString &problem : problems) text += '\n' + problem;
  if (!finished || !left.empty()) text += "\nUninstall and its list of files stay, so the removal can be run again.";
  ShowInfoDialog("Installer", text);
}

}  // namespace quilo
