// What the run controller needs of the window it shows the run in.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "language/PlugInEntry.h"
#include "workbench/runmodel/RunModel.h"

class QAction;
class QObject;
class QTableWidget;

namespace quilo {

class TObject;

struct TRunWindow {
  // The loaded extensions' functions; null while no extension host exists.
  virtual const std::vector<TPlugInEntry> *ExtensionEntries() const = 0;
  virtual QAction *RunAction(TRunAction action) const = 0;
  virtual void ShowStatusMessage(const QString &Msg) = 0;
  virtual void ShowDesignMode() = 0;
  virtual void ShowAnalysisMode() = 0;
  virtual void ShowAnalysisPanel() = 0;
  // The highlighting option on, with its action and picture.
  virtual void SwitchHighlightingOn() = 0;
  virtual bool HighlightsBlocks() const = 0;
  // The variable list: names in column 0, values in column 1.
  virtual QTableWidget *VariableList() const = 0;
  virtual void AlgorithmInputOutput(TObject *Sender, const std::string &Value, const std::string &Name,
                                    bool IsOutput, bool &Flag, std::string &Answer) = 0;

 protected:
  ~TRunWindow() = default;
};

}  // namespace quilo
