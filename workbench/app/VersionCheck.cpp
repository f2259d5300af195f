// The background check for a newer version, the website command and the usage statistics.
#include "workbench/app/VersionCheck.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/Cp1250Text.h"
#include "platform/ProgramFolder.h"
#include "workbench/app/ExternalLinks.h"
#include "workbench/services/VersionInfo.h"
#include "workbench/services/MessageDialogs.h"

namespace quilo {

namespace {

// Size cap on a version text; the download aborts past it, and IsVersionText refuses anything
// longer.
constexpr int kMaxVersionBytes = 64;

// Fills up to four parts from "a.b.c.d"; false for an empty or non-numeric part or a fifth part.
bool SplitVersion(const std::string &text, std::array<long long, 4> &parts) {
  parts = {0, 0, 0, 0};
  // The appended '.' sends the last part through the same check. Examples: "1.2" fills {1, 2, 0,
  // 0}; "1..2" fails on the empty part; "1.2.3.4.5" fails when the fifth part finds all four slots
  // filled.
  const std::string walked = text + ".";
  std::string gathered;
  size_t filled = 0;
  for (char c : walked) {
    if (c != '.') {
      gathered += c;
      continue;
    }
    // More than 10 digits are refused before the arithmetic, so value stays within long long; the
    // next check keeps each part within the int range.
    if (gathered.empty() || filled == parts.size() || gathered.size() > 10) return false;
    long long value = 0;
    for (char d : gathered) {
      if (d < '0' || d > '9') return false;
      value = value * 10 + (d - '0');
    }
    if (value > 0x7FFFFFFF) return false;
    parts[filled++] = value;
    gathered.clear();
  }
  return true;
}

// ok is true when the file opened and no read error occurred; an empty file gives an empty line
// with ok true.
std::string FirstLine(const std::string &path, bool &ok) {
  std::ifstream in(path, std::ios::binary);
  ok = false;
  if (!in) return {};
  std::string line;
  char c;
  // A version file is one short line; anything longer is not read further.
  while (line.size() < 4096 && in.get(c) && c != '\r' && c != '\n') line += c;
  ok = !in.bad();
  return line;
}

}  // namespace

bool IsNewerVersion(const std::string &Current, const std::string &Newest) {
  std::array<long long, 4> current, newest;
  if (!SplitVersion(Current, current) || !SplitVersion(Newest, newest)) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (newest[i] > current[i]) return true;
    if (newest[i] < current[i]) return false;
  }
  return false;
}

bool IsVersionText(const QByteArray &text) {
  if (text.size() > kMaxVersionBytes) return false;
  QByteArray body = text;
  while (body.endsWith('\n') || body.endsWith('\r')) body.chop(1);
  const QList<QByteArray> parts = body.split('.');
  if (parts.size() != 4) return false;
  for (const QByteArray &part : parts) {
    if (part.isEmpty() || part.size() > 9) return false;
    for (char c : part)
      if (c < '0' || c > '9') return false;
  }
  return true;
}

// Each character must be a letter, a digit, '.', '-', ':' or a bracket, so '/', '@', '?' and '#'
// are refused before parsing. The parsed URL must then have a host and no user info.
QUrl WebHostUrl(const QString &host, const QString &path) {
  if (host.isEmpty()) return {};
  for (QChar c : host)
    if (!(c.isLetterOrNumber() || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return {};
  QUrl url(QStringLiteral("http://") + host + path, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return {};
  return url;
}

QUrl StatisticsUrl(const QString &host, const QString &versionLabel, const QString &action,
                   const QString &data, const QString &userId) {
  QUrl url = WebHostUrl(host, "/Quilo/dulmarch/vxstat.php");
  if (url.isEmpty()) return {};
  // Example: label "V1", action "START", data "a b" and user "7" give
  // akcja=V1%40%20START&dane=a%20b&id=7.
  const QString a = versionLabel + "@ " + action;
  const QByteArray query = "akcja=" + QUrl::toPercentEncoding(a) + "&dane=" + QUrl::toPercentEncoding(data) +
                           "&id=" + QUrl::toPercentEncoding(userId);
  // The query is already percent-encoded, so it is set as Latin-1 text in StrictMode, without
  // further encoding.
  url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
  return url;
}

bool DownloadFile(const QUrl &url, const QString &FileName, int timeoutMs) {
  if (url.isEmpty() || !url.isValid()) return false;
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  // Redirects are not followed: a 3xx answer fails the status 200 check below, and nothing is
  // written.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(timeoutMs);
  std::unique_ptr<QNetworkReply> reply(manager.get(request));
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // A version text is tiny: an answer that grows past it is not what we asked for.
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [&reply](qint64 received, qint64) {
    if (received > kMaxVersionBytes) reply->abort();
  });
  // The guard fires one second after the transfer timeout and aborts a reply that the transfer
  // timeout did not end.
  guard.start(timeoutMs + 1000);
  // A reply that has already finished would not emit finished into the loop, so exec is skipped
  // for it.
  if (!reply->isFinished()) loop.exec();
  if (reply->error() != QNetworkReply::NoError) return false;
  if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return false;
  // Reading one byte past the limit lets IsVersionText refuse an oversized body, instead of seeing
  // a body cut to size.
  const QByteArray body = reply->read(kMaxVersionBytes + 1);
  if (!IsVersionText(body)) return false;
  QSaveFile out(FileName);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(body);
  return out.commit();
}

// Order matters. release is read, or written from fileVersion when missing, before update replaces
// it, and the old release becomes version. The download's result is ignored: if no update file is
// there, FirstLine reports failure and the check gives false.
bool UpdateCheck(const QString &host, const std::string &folder, const std::string &fileVersion, int timeoutMs) {
  namespace fs = std::filesystem;
  const std::string release = folder + "release", update = folder + "update", version = folder + "version";
  DownloadFile(WebHostUrl(host, "/Quilo/update"), QString::fromStdString(update), timeoutMs);
  std::string current, newest;
  try {
    bool ok = false;
    std::error_code ec;
    if (fs::exists(release, ec)) {
      current = FirstLine(release, ok);
      if (!ok) return false;
    } else {
      std::ofstream out(release, std::ios::binary | std::ios::trunc);
      out.write(fileVersion.data(), std::streamsize(fileVersion.size()));
      out.close();
      if (!out) return false;
      current = fileVersion;
    }
    newest = FirstLine(update, ok);
    if (!ok) return false;
    // Removal and renames report through ec and their failures are ignored; the comparison uses
    // the lines already read.
    fs::remove(version, ec);
    fs::rename(release, version, ec);
    fs::rename(update, release, ec);
  } catch (...) {
    return false;
  }
  return IsNewerVersion(current, newest);
}

}  // namespace quilo
