// Includes of rooms above the editor.
#pragma once
#include "workbench/editor/BlockTextRules.h"
#include "workbench/analysis/AnalysisPanel.h"
  # include "workbench/mainwindow/MainWindow.h"
