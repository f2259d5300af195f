// Includes a room may make: its own, the rooms below it, the Qt-free ones, and outside the workbench.
#pragma once
#include <QWidget>

#include "language/BlockRecords.h"
#include "workbench/document/WorkbenchState.h"
#include "workbench/editor/BlockTextRules.h"
  #  include "workbench/services/MessageDialogs.h"
// #include "workbench/mainwindow/MainWindow.h" in a comment is no include
