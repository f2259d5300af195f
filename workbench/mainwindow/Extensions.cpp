// Extension libraries of the main window: loaded when it is created, released when it goes, and
// the extension manager opened from the Options menu.
#include <QGuiApplication>

#include "exthost/ExtensionList.h"
#include "platform/ProgramFolder.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/extensions/ExtensionManager.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/RunController.h"

namespace quilo {

void Tmain::LoadExtensions() {
  if (!extensions_) extensions_ = std::make_unique<ExtensionHost>(ProgramFolder());
  // Libraries get the X11 id of the main window; other platforms have none to give.
  extensions_->MainWindowHandle =
      QGuiApplication::platformName() == "xcb" ? static_cast<uint32_t>(winId()) : 0;
  extensions_->LoadExtensions();
}

void Tmain::UnloadExtensions() {
  if (extensions_) extensions_->UnloadExtensions();
}

void Tmain::ActionMenagerRozszerzenExecute() {
  // A step may be inside a library's function (which can let this menu run); releasing that
  // library under it would pull its code away.
  if (run && run->Model.Busy()) {
    StartEditRefusedBlink();
    return;
  }
  if (!extensions_) extensions_ = std::make_unique<ExtensionHost>(ProgramFolder());
  TPlugInMGR manager(*extensions_, this);
  RunModal(manager);
}

}  // namespace quilo
