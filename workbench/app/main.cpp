// Quilo: the flowchart workbench.
#include <QApplication>

#include "workbench/app/Startup.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  return quilo::RunProgram(QCoreApplication::arguments().mid(1));
}
