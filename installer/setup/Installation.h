// The install mode: preparing the target folder from the destination page, and the installation.
#pragma once

#include <QString>

namespace quilo {

// The destination field without trailing slashes; empty when it is not a usable absolute path.
QString TargetFolderOf(const QString &field);

// Creates the folder of the destination field with its parents and copies the running program
// into it as "Uninstall"; the folder's list of installed files records both. On failure *reason
// holds the system's reason, or is empty when the field names no folder that can be made.
bool PrepareTargetFolder(QString *reason = nullptr);

// Unpacks the payload into the target folder, writes the settings values, the document types,
// the uninstall entry and the menu entries, then shows the wizard's final page.
void RunInstall();

}  // namespace quilo
