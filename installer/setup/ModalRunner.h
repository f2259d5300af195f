// How the installer's modal windows are shown, and how it ends: the modal windows are its only
// message loops, so "ending the application" is a flag that closes them and keeps new ones shut.
#pragma once

#include <functional>

class QDialog;

namespace quilo {

// The modal results of the installer's windows.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

// Shows the dialog modally and returns its result; a dialog asked for after the application
// was told to end is not shown and returns mrCancel.
int RunModal(QDialog &dialog);

// Replaces how a modal dialog is shown (tests drive the dialog and return its result); an empty
// runner restores exec().
using TModalRunner = std::function<int(QDialog &)>;
void SetModalRunner(TModalRunner runner);

// Asks the application to end: every modal dialog open now closes with mrCancel.
void TerminateApplication();
bool ApplicationTerminated();
// A new run of the installer's main routine starts with the flag cleared.
void ResetApplicationTerminated();

}  // namespace quilo
