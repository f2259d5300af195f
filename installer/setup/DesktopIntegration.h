// The document types and menu entries of an installation, written under $XDG_DATA_HOME and
// $XDG_CONFIG_HOME: a shared-mime-info package, the document icons, the default application in
// mimeapps.list and three desktop entries in the folder "quilo-1.1" of the applications menu.
#pragma once

#include <QString>
#include <QStringList>

namespace quilo {

inline constexpr char kAlgorithmType[] = "application/x-quilo-alg";
inline constexpr char kArchiveType[] = "application/x-quilo-vxa";
// The desktop-file id of the program's entry ("quilo-1.1/quilo.desktop").
inline constexpr char kProgramEntryId[] = "quilo-1.1-quilo.desktop";
// Its file in the menu folder.
inline constexpr char kProgramEntryFile[] = "quilo.desktop";

// A value of type string in a desktop entry: backslash, newline, tab and carriage return escaped.
QString DesktopStringValue(const QString &value);
// One argument of an Exec line: quoted, with the characters the quoting reserves escaped and "%"
// doubled, then escaped as a string value.
QString DesktopExecArgument(const QString &argument);
// The start of an Exec line that runs the program of the install folder (file name only).
QString ProgramExec(const QString &target, const QString &program);

QString MenuFolder();
QString MimePackageFile();
QString MimeAppsFile();
QStringList MimeIconFiles();

// The three entries for an install folder: file name and text.
struct TMenuEntry {
  QString FileName;
  QString Text;
};
QList<TMenuEntry> MenuEntries(const QString &target);

// Each writer below adds a line per file it could not write or read ("Cannot write PATH: reason")
// to *failures.

// Writes the MIME package and the icons, then refreshes the MIME database when
// update-mime-database is present. False when a file could not be written.
bool WriteAssociations(const QString &target, QStringList *failures = nullptr);
// Writes the menu folder and its entries, then refreshes the desktop database when
// update-desktop-database is present. False when a file could not be written.
bool WriteMenuEntries(const QString &target, QStringList *failures = nullptr);
// Makes the program's menu entry the default application of our types in mimeapps.list, once that
// entry is in place and starts target (the list never names an entry that is not there). The list
// is read only when it is a regular file below kLargestMimeAppsList; any other shape is left as
// it is and reported. False when nothing was set.
bool WriteDefaultApplications(const QString &target, QStringList *failures = nullptr);

// A mimeapps.list larger than this (1 MiB) is no list of associations a desktop keeps; what is
// below it is read whole.
inline constexpr qint64 kLargestMimeAppsList = qint64(1) << 20;

// The folder a menu entry of ours ("quilo.desktop"...) starts its program in; empty when the
// entry is missing or names none.
QString MenuEntryFolder(const QString &fileName);

// Remove exactly what the writers wrote for the install folder target: the package, the icons,
// the default-application lines that name our entry (while the program's entry starts target, or
// is gone), the entries that start target, and the folder when it is empty. What an interrupted
// writer left is removed in every case. A mimeapps.list that cannot be read as the writer reads it,
// or cannot be written, is left as it is and reported in *failures.
void RemoveAssociations(const QString &target, QStringList *failures = nullptr);
void RemoveMenuEntries(const QString &target);

// mimeapps.list text with the defaults set (or removed) for our two types; other lines are kept.
QString WithDefaultApplications(const QString &text);
QString WithoutDefaultApplications(const QString &text);

}  // namespace quilo
