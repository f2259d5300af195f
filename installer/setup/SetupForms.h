// The installer's windows, created once by its main routine, and the main routine itself.
#pragma once

#include <QString>

namespace quilo {

class TStart;
class Tmain;
class Twizard;
class TMy;
class TKopy;

struct TSetupForms {
  TStart *Start = nullptr;
  Tmain *main = nullptr;
  Twizard *wizard = nullptr;
  TMy *My = nullptr;
  TKopy *Kopy = nullptr;
};

TSetupForms &Forms();

// Creates the splash and then main, wizard, My and Kopy in this order; DestroyForms frees them.
void CreateForms();
void DestroyForms();

// The running program's file (the installer, or "Uninstall" in the install folder).
QString &RunningProgram();

// True when the program's file name, upper-cased, is "UNINSTALL".
bool IsRemovalProgram(const QString &program);

// The main routine: chooses the mode by the program's name, shows the wizard and runs the
// installation or the removal. Needs a QApplication; returns the process's exit code.
int RunSetup(const QString &program);

}  // namespace quilo
