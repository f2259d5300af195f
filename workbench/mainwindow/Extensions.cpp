// Extension libraries of the main window: loaded when it is created, released when it goes.
#include <QGuiApplication>

#include "exthost/ExtensionList.h"
#include "platform/ProgramFolder.h"
#include "workbench/mainwindow/MainWindow.h"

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

}  // namespace quilo
