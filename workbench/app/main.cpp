// Quilo: the flowchart workbench.
#include "workbench/app/ErrorReport.h"
#include "workbench/mainwindow/Startup.h"

// TQuiloApplication must exist before arguments() is read; mid(1) drops the program name.
int main(int argc, char **argv) {
  quilo::TQuiloApplication app(argc, argv);
  return quilo::RunProgram(QCoreApplication::arguments().mid(1));
}
