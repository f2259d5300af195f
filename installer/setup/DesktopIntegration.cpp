#include "installer/setup/DesktopIntegration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

#include "installer/cabinet/CabinetReader.h"
#include "installer/cabinet/NoFollow.h"
#include "installer/setup/SetupStore.h"

namespace quilo {

namespace {

constexpr char kDefaultSection[] = "[Default Applications]";
constexpr char kMenuFolderName[] = "quilo-1.1";

const char *const kTypes[] = {kAlgorithmType, kArchiveType};

std::string Local(const QString &path) { return QFile::encodeName(path).toStdString(); }

// The name a file is written by before it is renamed into place: always the same, so a removal
// finds what an interrupted writer left (menus, the MIME database and mimeapps.list readers skip
// it).
std::string TemporaryOf(const std::string &name) { return "." + name + ".quilo-new"; }

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void AddFailure(QStringList *failures, const QString &failure) {
  if (failures) failures->append(failure);
}

// Writes a file below one of the XDG folders: the folder itself is taken as configured, the
// folders below it and the file are never reached through a link (a link in the file's place is
// replaced by the new file).
bool WriteTextFile(const QString &root, const QString &path, const QByteArray &bytes, QStringList *failures = nullptr) {
  std::string base, relative;
  SplitBelow(Local(root), Local(path), base, relative);
  int error = 0;
  const TFolder folder = OpenFolderBelow(base, FolderPart(relative), true, &error);
  const std::string name = LastPart(relative);
  if (folder.IsOpen() && ReplaceFile(folder, name, TemporaryOf(name), 0644, bytes.toStdString(), &error)) return true;
  AddFailure(failures, "Cannot write " + path + ": " + SystemReason(error));
  return false;
}

// Deletes a file written by WriteTextFile (with the file itself, or only its temporary), never
// through a link; a missing one is no failure.
void RemoveTextFile(const QString &root, const QString &path, bool file = true) {
  std::string base, relative;
  SplitBelow(Local(root), Local(path), base, relative);
  int error = 0;
  const TFolder folder = OpenFolderBelow(base, FolderPart(relative), false, &error);
  if (!folder.IsOpen()) return;
  const std::string name = LastPart(relative);
  RemoveFileAt(folder, TemporaryOf(name), &error);
  if (file) RemoveFileAt(folder, name, &error);
}

enum class UserFile { Missing, Read, LeftAlone };

// A file below one of the XDG folders, read only when it is a regular file of at most `largest`
// bytes, without following a link or waiting on a FIFO. Anything else is left alone, with *reason
// saying why.
UserFile ReadUserFile(const QString &root, const QString &path, qint64 largest, QByteArray &text, QString *reason) {
  text.clear();
  std::string base, relative;
  SplitBelow(Local(root), Local(path), base, relative);
  int error = 0;
  const TFolder folder = OpenFolderBelow(base, FolderPart(relative), false, &error);
  const std::string name = LastPart(relative);
  auto leftAlone = [&](const QString &why) {
    *reason = "Cannot read " + path + ": " + why;
    return UserFile::LeftAlone;
  };
  if (!folder.IsOpen()) return error == ENOENT ? UserFile::Missing : leftAlone(SystemReason(error));
  struct stat st;
  if (::fstatat(folder.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? UserFile::Missing : leftAlone(SystemReason(errno));
  const QString notRegular = QStringLiteral("not a regular file");
  const QString tooLarge = QStringLiteral("the file is too large (more than %1 bytes)").arg(largest);
  if (!S_ISREG(st.st_mode)) return leftAlone(notRegular);
  if (st.st_size > largest) return leftAlone(tooLarge);
  const int fd = ::openat(folder.Fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? UserFile::Missing : leftAlone(errno == ELOOP ? notRegular : SystemReason(errno));
  // What was looked at may have been swapped since: the open file decides.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return leftAlone(notRegular);
  }
  // One byte more than allowed tells a file that grew since.
  text.resize(qsizetype(largest) + 1);
  const int64_t size = ReadCabFile(fd, text.data(), uint32_t(text.size()), &error);
  ::close(fd);
  text.truncate(size < 0 ? 0 : qsizetype(size));
  if (size < 0) return leftAlone(SystemReason(error));
  if (size > largest) {
    text.clear();
    return leftAlone(tooLarge);
  }
  return UserFile::Read;
}

// The text of a regular file written by WriteTextFile, read without following a link; empty when
// there is none.
QByteArray ReadTextFile(const QString &root, const QString &path) {
  // What the installer writes is small; anything else in its place is not its file.
  constexpr qint64 kLargest = 1 << 16;
  QByteArray text;
  QString reason;
  ReadUserFile(root, path, kLargest, text, &reason);
  return text;
}

// The text of a desktop entry's string value, its escapes undone.
QString DesktopStringText(const QString &value) {
  QString text;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
      text += value[i];
      continue;
    }
    const QChar c = value[++i];
    text += c == QLatin1Char('s')   ? QChar(' ')
            : c == QLatin1Char('n') ? QChar('\n')
            : c == QLatin1Char('t') ? QChar('\t')
            : c == QLatin1Char('r') ? QChar('\r')
                                    : c;
  }
  return text;
}

// The database tools are run with an argument list, never through a shell, and only when present.
void RunWhenPresent(const QString &program, const QStringList &arguments) {
  const QString path = QStandardPaths::findExecutable(program);
  if (path.isEmpty()) return;
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start(path, arguments);
  if (process.waitForStarted(10000)) process.waitForFinished(60000);
}

QString MimePackageText() {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"%1\">\n"
             "    <comment>Quilo algorithm</comment>\n"
             "    <glob pattern=\"*.alg\"/>\n"
             "  </mime-type>\n"
             "  <mime-type type=\"%2\">\n"
             "    <comment>Quilo document</comment>\n"
             "    <glob pattern=\"*.vxa\"/>\n"
             "  </mime-type>\n"
             "</mime-info>\n")
      .arg(kAlgorithmType, kArchiveType);
}

QString KeyOf(const QString &line) {
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  return equals < 0 ? QString() : line.left(equals).trimmed();
}

bool IsOurType(const QString &key) { return key == QLatin1String(kAlgorithmType) || key == QLatin1String(kArchiveType); }

// The lines of the text and the range [begin, end) of the default-applications section's body
// (begin = end = -1 when there is none).
struct Sections {
  QStringList lines;
  qsizetype header = -1, end = -1;
};

Sections Split(const QString &text) {
  Sections s;
  s.lines = text.split(QLatin1Char('\n'));
  if (!s.lines.isEmpty() && s.lines.last().isEmpty()) s.lines.removeLast();
  for (qsizetype i = 0; i < s.lines.size(); ++i) {
    const QString line = s.lines[i].trimmed();
    if (s.header < 0 && line == QLatin1String(kDefaultSection)) {
      s.header = i;
      s.end = s.lines.size();
    } else if (s.header >= 0 && line.startsWith(QLatin1Char('['))) {
      s.end = i;
      break;
    }
  }
  return s;
}

QString Join(const QStringList &lines) { return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + '\n'; }

}  // namespace

QString DesktopStringValue(const QString &value) {
  QString out;
  for (QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\t': out += QLatin1String("\\t"); break;
      case '\r': out += QLatin1String("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

QString DesktopExecArgument(const QString &argument) {
  QString quoted = QStringLiteral("\"");
  for (QChar c : argument) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
    quoted += c;
  }
  quoted += QLatin1Char('"');
  return DesktopStringValue(quoted);
}

QString MenuFolder() { return DataHome() + "/applications/" + kMenuFolderName; }
QString MimePackageFile() { return DataHome() + "/mime/packages/quilo-1.1.xml"; }
QString MimeAppsFile() { return ConfigHome() + "/mimeapps.list"; }

QStringList MimeIconFiles() {
  QStringList files;
  for (const char *type : kTypes)
    files << DataHome() + "/icons/hicolor/48x48/mimetypes/" + QString::fromLatin1(type).replace('/', '-') + ".png";
  return files;
}

QString ProgramExec(const QString &target, const QString &program) {
  // GLib looks for the program of an Exec line before it turns "%%" back into "%", so a program
  // path holding "%" would never be found: such a folder goes to env as its working folder (an
  // option's value, never read as a variable) and the program is named from there.
  if (!target.contains(QLatin1Char('%'))) return DesktopExecArgument(target + '/' + program);
  return "env -C " + DesktopExecArgument(target) + " ./" + program;
}

QList<TMenuEntry> MenuEntries(const QString &target) {
  auto entry = [&](const QString &name, const QString &comment, const QString &exec, const QString &extra) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Version=1.0\n"
               "Name=%1\n"
               "Comment=%2\n"
               "Exec=%3\n"
               "Path=%4\n"
               "Icon=%5\n"
               "Terminal=false\n"
               "Categories=Education;ComputerScience;\n")
               .arg(name, comment, exec, DesktopStringValue(target), DesktopStringValue(target + "/Quilo.png")) +
           extra;
  };
  return {
      {kProgramEntryFile, entry("Quilo 1.1", "Quilo", ProgramExec(target, "Quilo") + " %f",
                              QStringLiteral("MimeType=%1;%2;\n").arg(kAlgorithmType, kArchiveType))},
      {"documentation.desktop",
       entry("Documentation", "The manual of Quilo 1.1",
             "xdg-open " + DesktopExecArgument(target + "/Help/Quilo 1.1.02.pdf"), QString())},
      {"uninstall.desktop",
       entry("Uninstall program", "Remove Quilo 1.1 from this computer", ProgramExec(target, "Uninstall"),
             QString())},
  };
}

QString WithDefaultApplications(const QString &text) {
  Sections s = Split(text);
  const QString value = QString::fromLatin1(kProgramEntryId) + ';';
  if (s.header < 0) {
    if (!s.lines.isEmpty() && !s.lines.last().trimmed().isEmpty()) s.lines << QString();
    s.lines << kDefaultSection;
    for (const char *type : kTypes) s.lines << QString::fromLatin1(type) + '=' + value;
    return Join(s.lines);
  }
  QStringList missing;
  for (const char *type : kTypes) {
    bool found = false;
    for (qsizetype i = s.header + 1; i < s.end; ++i)
      if (KeyOf(s.lines[i]) == QLatin1String(type)) {
        s.lines[i] = QString::fromLatin1(type) + '=' + value;
        found = true;
      }
    if (!found) missing << QString::fromLatin1(type) + '=' + value;
  }
  qsizetype at = s.end;
  while (at > s.header + 1 && s.lines[at - 1].trimmed().isEmpty()) --at;
  for (const QString &line : missing) s.lines.insert(at++, line);
  return Join(s.lines);
}

QString WithoutDefaultApplications(const QString &text) {
  Sections s = Split(text);
  if (s.header < 0) return text;
  for (qsizetype i = s.end - 1; i > s.header; --i) {
    const QString key = KeyOf(s.lines[i]);
    if (!IsOurType(key)) continue;
    QStringList ids = s.lines[i].mid(s.lines[i].indexOf(QLatin1Char('=')) + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ids.removeAll(QString::fromLatin1(kProgramEntryId));
    if (ids.isEmpty())
      s.lines.removeAt(i);
    else
      s.lines[i] = key + '=' + ids.join(QLatin1Char(';')) + ';';
  }
  return Join(s.lines);
}

bool WriteAssociations(const QString &target, QStringList *failures) {
  bool ok = WriteTextFile(DataHome(), MimePackageFile(), MimePackageText().toUtf8(), failures);
  QFile icon(target + "/Quilo.png");
  if (icon.open(QIODevice::ReadOnly)) {
    const QByteArray picture = icon.readAll();
    for (const QString &file : MimeIconFiles()) ok = WriteTextFile(DataHome(), file, picture, failures) && ok;
  } else {
    AddFailure(failures, "Cannot read " + icon.fileName() + ": " + icon.errorString());
    ok = false;
  }
  RunWhenPresent("update-mime-database", {DataHome() + "/mime"});
  return ok;
}

bool WriteMenuEntries(const QString &target, QStringList *failures) {
  bool ok = true;
  for (const TMenuEntry &entry : MenuEntries(target))
    ok = WriteTextFile(DataHome(), MenuFolder() + '/' + entry.FileName, entry.Text.toUtf8(), failures) && ok;
  RunWhenPresent("update-desktop-database", {DataHome() + "/applications"});
  return ok;
}

bool WriteDefaultApplications(const QString &target, QStringList *failures) {
  const QString owner = MenuEntryFolder(kProgramEntryFile);
  if (owner.isEmpty() || !IsSameFolder(owner, target)) return false;
  QByteArray text;
  QString reason;
  if (ReadUserFile(ConfigHome(), MimeAppsFile(), kLargestMimeAppsList, text, &reason) == UserFile::LeftAlone) {
    AddFailure(failures, reason);
    return false;
  }
  return WriteTextFile(ConfigHome(), MimeAppsFile(), WithDefaultApplications(QString::fromUtf8(text)).toUtf8(),
                       failures);
}

QString MenuEntryFolder(const QString &fileName) {
  const QByteArray text = ReadTextFile(DataHome(), MenuFolder() + '/' + fileName);
  for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Path="))) return DesktopStringText(line.mid(5));
  return QString();
}

void RemoveAssociations(const QString &target, QStringList *failures) {
  // The association serves the folder that the program's menu entry starts; with no entry it
  // serves none.
  const QString owner = MenuEntryFolder(kProgramEntryFile);
  const bool ours = owner.isEmpty() || IsSameFolder(owner, target);
  RemoveTextFile(DataHome(), MimePackageFile(), ours);
  for (const QString &file : MimeIconFiles()) RemoveTextFile(DataHome(), file, ours);
  RemoveTextFile(ConfigHome(), MimeAppsFile(), false);
  if (!ours) return;
  QByteArray bytes;
  QString reason;
  const UserFile list = ReadUserFile(ConfigHome(), MimeAppsFile(), kLargestMimeAppsList, bytes, &reason);
  if (list == UserFile::LeftAlone) AddFailure(failures, reason);
  if (list == UserFile::Read) {
    const QString text = QString::fromUtf8(bytes);
    const QString rest = WithoutDefaultApplications(text);
    bool onlyHeaders = true;
    for (const QString &line : rest.split(QLatin1Char('\n'))) {
      const QString trimmed = line.trimmed();
      if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('['))) onlyHeaders = false;
    }
    if (onlyHeaders)
      RemoveTextFile(ConfigHome(), MimeAppsFile());
    else if (rest != text)
      WriteTextFile(ConfigHome(), MimeAppsFile(), rest.toUtf8(), failures);
  }
  if (QDir(DataHome() + "/mime").exists()) RunWhenPresent("update-mime-database", {DataHome() + "/mime"});
}

void RemoveMenuEntries(const QString &target) {
  // An entry another installation wrote since (it starts its own folder) stays.
  for (const TMenuEntry &entry : MenuEntries(QString())) {
    const QString owner = MenuEntryFolder(entry.FileName);
    RemoveTextFile(DataHome(), MenuFolder() + '/' + entry.FileName, owner.isEmpty() || IsSameFolder(owner, target));
  }
  int error = 0;
  const TFolder applications = OpenFolderBelow(Local(DataHome()), "applications", false, &error);
  if (applications.IsOpen()) ::unlinkat(applications.Fd(), kMenuFolderName, AT_REMOVEDIR);
  if (QDir(DataHome() + "/applications").exists())
    RunWhenPresent("update-desktop-database", {DataHome() + "/applications"});
}

}  // namespace quilo
