// The Options menu: the configuration dialog and the toolbar theme list.
#include <QListWidget>

#include "platform/Themes.h"
#include "workbench/canvas/FlowchartRender.h"
#include "workbench/canvasview/MainCanvas.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/options/ConfigurationDialog.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

void Tmain::ActionKonfiguracjaExecute() {
  Tkonfiguracja dialog(this, this);
  konfiguracja = &dialog;
  dialog.FormShow();
  const int result = RunModal(dialog);
  // A settings file that could not be written must not undo what the user just set.
  if (result == drOk && dialog.SettingsSaved) LoadSettings();
  konfiguracja = nullptr;
  if (PaintBoxEdytor && PaintBoxEdytor->isVisible()) {
    RenderDocument(rmScreen);
    RenderDocument(rmScreen);
  }
}

void Tmain::ListBox1Click() {
  if (QListWidgetItem *item = ListBox1->currentItem()) SwitchTheme(item->text());
}

}  // namespace quilo
