// Where the installer writes outside the install folder (all under $HOME and the XDG folders),
// and its values in the settings store that the main program shares.
#pragma once

#include <QString>
#include <chrono>

namespace quilo {

QString HomeFolder();
// $XDG_DATA_HOME and $XDG_CONFIG_HOME when they are absolute, else their defaults under $HOME.
QString DataHome();
QString ConfigHome();
// The settings file of organisation "Orvenda", application "VX".
QString SettingsFile();

inline constexpr char kProductGroup[] = "1.1";
inline constexpr char kKeyVersion[] = "1.1";
// "Uninstall/VX" followed by the key version.
QString UninstallGroup();

// Writes one value of the product group; the first failure shows the permission message and
// stops every later write of this run.
void WriteSetupValue(const QString &Name, const QString &Value);
// Writes one value of the uninstall entry; failures are silent.
void WriteUninstallValue(const QString &Name, const QString &Value);
// Removes a whole group; false when the store could not be written.
bool RemoveSettingsGroup(const QString &group);
// Deletes the copies of the store that a write cut short left beside it (Qt writes the store by a
// temporary name, "VX.conf." and six letters, and renames it over the store); only regular files
// of the user, never through a link, while the store's lock is held.
void RemoveSettingsLeftovers();
// How long a write waits for the store's lock while another program holds it (tests shorten it).
void SetSettingsLockWait(std::chrono::milliseconds wait);
// A value of the store; empty when it is missing or the store cannot be read.
QString SettingsValue(const QString &group, const QString &name);

// True when both absolute paths name the same folder on disk (the same path, when either cannot
// be reached).
bool IsSameFolder(const QString &a, const QString &b);

// The default install folder and the one offered when the default cannot be used.
QString DefaultInstallFolder();
QString FallbackInstallFolder();

}  // namespace quilo
