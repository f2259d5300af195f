// The program's contact with its web host: the background check for a newer version, the
// website command and the usage statistics. Nothing is sent while the host setting is empty.
#pragma once

#include <QString>
#include <QUrl>
#include <string>

namespace quilo {

// Four integers separated by "." compared most significant first; an empty or non-numeric
// part, or a fifth part, on either side gives false. Missing parts count as 0.
bool IsNewerVersion(const std::string &Current, const std::string &Newest);

// A version text as the host may publish it: four dotted numbers, at most 64 bytes.
bool IsVersionText(const QByteArray &text);

// "http://" + host + path, or an empty URL when the host is empty or is not a plain host[:port]
// (so a setting cannot smuggle in a user, a path or a query).
QUrl WebHostUrl(const QString &host, const QString &path);

// The statistics request: ".../vxstat.php?akcja=<label@ action>&dane=<data>&id=<user>", each value
// percent-encoded. Empty when the host is.
QUrl StatisticsUrl(const QString &host, const QString &versionLabel, const QString &action,
                   const QString &data, const QString &userId);

// Blocks the calling thread until the download ends or times out. Only an HTTP 200 answer that
// is a version text is written (to a temporary file renamed over FileName).
bool DownloadFile(const QUrl &url, const QString &FileName, int timeoutMs = 10000);

// The body of the check thread: downloads "update" into folder, rotates "release", "update" and
// "version", and tells whether the downloaded version is newer than the installed one.
bool UpdateCheck(const QString &host, const std::string &folder, const std::string &fileVersion,
                 int timeoutMs = 10000);

}  // namespace quilo
