// Extension libraries of the main window: loaded when it is created, released when it goes, and
// the extension manager opened from the Options menu.
#include <QGuiApplication>

#include "exthost/ExtensionList.h"
#include "language/text/Cp1250.h"
#include "platform/ProgramFolder.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/extensions/ExtensionManager.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/run/RunController.h"

namespace quilo {

namespace {

std::unique_ptr<ExtensionHost> MakeExtensionHost() {
  auto host = std::make_unique<ExtensionHost>(ProgramFolder());
  // A library that crashes while it is started, finished or read for its name must not take the
  // workbench down at every start or every opening of the manager.
  host->KeepStartRecord = true;
  host->CheckBeforeReading = true;
  return host;
}

// The library that ended the last run, switched off now.
std::string SwitchedOffMessage(const TSwitchedOffExtension &off) {
  std::string text = "The extension ";
  if (!off.Name.empty()) text += "\"" + off.Name + "\" ";
  text += "(" + off.FileName + ") ended the program while it was being " +
          (off.WhileFinishing ? "finished" : "started") +
          ", so it has been switched off. You can switch it on again in the extension manager.";
  if (!off.SaveError.empty()) text += "\r\n" + Utf8ToCp1250(off.SaveError);
  return text;
}

}  // namespace

void Tmain::LoadExtensions() {
  if (!extensions_) extensions_ = MakeExtensionHost();
  // Libraries get the X11 id of the main window; other platforms have none to give.
  extensions_->MainWindowHandle =
      QGuiApplication::platformName() == "xcb" ? static_cast<uint32_t>(winId()) : 0;
  extensions_->LoadExtensions();
  if (extensions_->SwitchedOff) ShowInfoMessage("Information", SwitchedOffMessage(*extensions_->SwitchedOff));
}

void Tmain::UnloadExtensions() {
  if (extensions_) extensions_->UnloadExtensions();
}

void Tmain::FinishExtensions(int exitStatus) {
  if (extensions_) extensions_->FinishExtensions(kExtensionFinishLimit, exitStatus);
}

void Tmain::ActionMenagerRozszerzenExecute() {
  // A step may be inside a library's function (which can let this menu run); releasing that
  // library under it would pull its code away.
  if (run && run->Model.Busy()) {
    StartEditRefusedBlink();
    return;
  }
  if (!extensions_) extensions_ = MakeExtensionHost();
  TPlugInMGR manager(*extensions_, this);
  RunModal(manager);
}

}  // namespace quilo
