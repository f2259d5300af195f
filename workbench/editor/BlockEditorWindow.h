// What the block text editor needs of the main window it edits for.
#pragma once

class QDockWidget;
class QMenu;
class QWidget;

namespace quilo {

class ExtensionHost;
class TWorkbenchState;

struct TBlockEditorWindow {
  // The window the editor's form belongs to and its dialogs open over.
  virtual QWidget *EditorParent() = 0;
  // The dock the editor's panel stands in.
  virtual QDockWidget *BlockEditorDock() const = 0;
  // The drawing area's context menu, which the editor extends with its colour submenus.
  virtual QMenu *DrawingAreaMenu() const = 0;
  // The blinking "stop the analysis first" message.
  virtual void StartEditRefusedBlink() = 0;
  // The option that turns typed operators into the language's own.
  virtual bool ChangesOperators() const = 0;
  // The extensions, whose functions the Insert menu lists; null while no extension host exists.
  virtual ExtensionHost *Extensions() const = 0;
  virtual TWorkbenchState &DocumentState() = 0;

 protected:
  ~TBlockEditorWindow() = default;
};

}  // namespace quilo
