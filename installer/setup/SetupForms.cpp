/*
 * Holds the installer's single set of windows and its main routine. RunSetup clears the end flag,
 * builds the forms, picks installation or removal by the program's file name, runs the wizard and
 * on mrOk does the work, then ends the application and frees the forms.
 */
#include "installer/setup/SetupForms.h"

#include <QApplication>
#include <QFileInfo>

#include "installer/setup/Background.h"
#include "installer/setup/CopyProgress.h"
#include "installer/setup/Installation.h"
#include "installer/setup/MessageBox.h"
#include "installer/setup/ModalRunner.h"
#include "installer/setup/Removal.h"
#include "installer/setup/SetupLook.h"
#include "installer/setup/Wizard.h"

namespace quilo {

TSetupForms &Forms() {
  static TSetupForms forms;
  return forms;
}

QString &RunningProgram() {
  static QString program;
  return program;
}

void CreateForms() {
  TSetupForms &f = Forms();
  f.Start = new TStart;
  f.Start->show();
  f.Start->repaint();
  // Lets the splash paint before the other forms are created.
  QCoreApplication::processEvents();
  f.main = new Tmain;
  f.wizard = new Twizard;
  f.My = new TMy;
  f.Kopy = new TKopy;
}

void DestroyForms() {
  TSetupForms &f = Forms();
  delete f.Kopy;
  delete f.My;
  delete f.wizard;
  delete f.main;
  delete f.Start;
  // Resets every pointer to null, so code reading Forms() afterwards finds no windows.
  f = TSetupForms();
}

bool IsRemovalProgram(const QString &program) {
  // Only the file name counts and only ASCII letters are upper-cased, so "uninstall" and
  // "Uninstall" both match.
  QString name = QFileInfo(program).fileName();
  for (QChar &c : name)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return name == QLatin1String("UNINSTALL");
}

int RunSetup(const QString &program) {
  ResetApplicationTerminated();
  RunningProgram() = program;
  QApplication::setWindowIcon(InstallerIcon());
  CreateForms();
  TSetupForms &f = Forms();
  if (IsRemovalProgram(program)) {
    f.wizard->Panel5->show();
    f.wizard->Panel1->hide();
    f.main->Mode = "USUN";
    f.main->show();
    if (RunModal(*f.wizard) == mrOk) RunUninstall();
  } else {
    f.wizard->Panel1->show();
    f.main->Mode = "FULL";
    f.main->show();
    if (RunModal(*f.wizard) == mrOk) {
      f.Kopy->show();
      RunInstall();
    }
  }
  TerminateApplication();
  DestroyForms();
  return 0;
}

}  // namespace quilo
