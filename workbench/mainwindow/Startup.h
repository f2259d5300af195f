// The program's main routine and the "/wersja" switch.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace quilo {

class Tmain;

// The command-line arguments without the program's name.
QStringList &CommandLineArguments();
// Set by the "/wersja" switch: the release file is written and the program ends by itself.
bool ReleaseFileMode();
void SetReleaseFileMode(bool on);
// The application's title: "Vorlanix" at first, the workbench title once the main window exists.
QString &ApplicationTitle();

// Writes the program's file version, without a line break, into "release" beside the program.
// Throws std::runtime_error when the file cannot be written.
void WriteReleaseFile();
// "/wersja" (exactly) as the first argument: writes the release file and asks the message loop
// to end at its first turn. True in that mode.
bool CheckVersionSwitch();

// The main routine: version strings, the switch, the windows, the layout, the command-line
// document, the title, then the message loop. makeMain makes the main window (tests put a
// window of their own in); by default a Tmain. Needs a QApplication.
int RunProgram(const QStringList &arguments, const std::function<Tmain *()> &makeMain = {});

}  // namespace quilo
