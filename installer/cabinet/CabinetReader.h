// The cabinet reader: lists and extracts the files of Microsoft Cabinet files through the
// file-decompression interface, with notifications to its owner before and after each file.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "installer/cabinet/CabinetFdi.h"

namespace quilo {

// The last non-zero OS error (errno) a file callback met; cleared at each notification.
extern int LastCabinetOsError;

// An operating-system failure outside the decompression: "System Error.  Code: %d.\r\n%s".
class EOSError : public std::runtime_error {
 public:
  explicit EOSError(int code);
  int ErrorCode;
};

class ESTCabinet : public std::runtime_error {
 public:
  ESTCabinet(const ERF &erf, bool fromFci);
  int ErrorCode;      // the ERF operation code
  int OsError;        // the ERF type code
  bool ErrorPresent;  // the ERF error flag was set
  bool FromFci;
};

// The message ESTCabinet carries for an error record.
std::string CabinetErrorMessage(const ERF &erf, bool fromFci);

// A stored name with "/" between its folders (cabinets store "\").
std::string NameAsPath(std::string name);

// The parts joined with exactly one "/" between neighbours; empty parts are skipped.
std::string JoinPath(std::initializer_list<std::string> parts);

// The file callbacks: the C run-time open flags mapped onto the system's; -1 on failure with
// *osError set (errno).
intptr_t OpenCabFile(const std::string &name, int flags, int *osError);
int64_t ReadCabFile(intptr_t hf, void *buffer, uint32_t count, int *osError);
int64_t WriteCabFile(intptr_t hf, const void *buffer, uint32_t count, int *osError);
int CloseCabFile(intptr_t hf, int *osError);
int64_t SeekCabFile(intptr_t hf, int64_t distance, int origin, int *osError);

// Sets the last-write time from the FAT date and time (local time) and the read-only attribute
// from the FAT attributes (masked with read-only, hidden, system and archive). By name the file
// is opened without following a link; the reader sets its files through their open descriptor.
bool SetCabFileDateTime(const std::string &name, uint16_t date, uint16_t time, uint16_t attributes,
                        int *osError);
bool SetCabFileDateTime(int fd, uint16_t date, uint16_t time, uint16_t attributes, int *osError);

// croExecuteOnExtract is kept for the option set's sake; the reader starts nothing.
enum TSTCabReaderOption { croExecuteOnExtract, croDontOverwriteReadOnlyFiles };
using TSTCabReaderOptions = std::set<TSTCabReaderOption>;

class TSTCabReader;

using TCabinetInfoEvent =
    std::function<void(TSTCabReader *Sender, const std::string &aNextCabName, const std::string &aNextDiskName,
                       const std::string &aCabPath, uint16_t aSetID, uint16_t aCabNo, bool &anAbort)>;
using TCopyFileEvent = std::function<void(TSTCabReader *Sender, const std::string &aSrcFileName,
                                          int32_t anUncompressedSize, uint16_t aDate, uint16_t aTime,
                                          uint16_t anAttrs, uint16_t aFolderNo, std::string &aDstFullFileName,
                                          bool &anAbort)>;
using TCopyPartialFileEvent =
    std::function<void(TSTCabReader *Sender, const std::string &aSrcFileName, const std::string &aStartCabName,
                       const std::string &aStartDiskName, const std::string &aDstFullFileName, bool &anAbort)>;
using TCloseFileEvent = std::function<void(TSTCabReader *Sender, const std::string &aSrcFileName, uint16_t aDate,
                                           uint16_t aTime, uint16_t anAttrs, uint16_t aFolderNo, bool &anExec,
                                           const std::string &aDstFullFileName, bool &anAbort)>;
using TNextCabinetEvent = std::function<void(TSTCabReader *Sender, const std::string &aCabName,
                                             const std::string &aDiskName, std::string &aCabPath,
                                             FDIERROR anError, bool &anAbort)>;
using TUnrecognizedNotifyEvent = std::function<void(TSTCabReader *Sender, FDINOTIFICATIONTYPE aNotifyType,
                                                    FDINOTIFICATION &aNotify, intptr_t &aResult)>;

class TSTCabReader {
 public:
  TSTCabReader();
  ~TSTCabReader();
  TSTCabReader(const TSTCabReader &) = delete;
  TSTCabReader &operator=(const TSTCabReader &) = delete;

  HFDI GetContext();
  // A missing or unreadable file raises EOSError; a file that is no cabinet gives false.
  bool IsCabinet(const std::string &FileName, FDICABINETINFO &CabInfo);
  // Raises ESTCabinet when the decompression fails or a handler aborts.
  void ExtractFiles(const std::string &CabFileName, const std::string &DestFolder, bool SingleCabinet);

  TSTCabReaderOptions Options;
  // Stored names ("/" between folders) whose extracted files get the run permission: a cabinet
  // keeps no Unix mode.
  std::set<std::string> ExecutableNames;

  TCabinetInfoEvent OnCabinetInfo;
  TCopyFileEvent OnCopyFile;
  TCopyPartialFileEvent OnCopyPartialFile;
  TCloseFileEvent OnCloseFile;
  TNextCabinetEvent OnNextCabinet;
  TUnrecognizedNotifyEvent OnUnrecognizedNotify;

  // Handed to the decompression as its notification callback (the reader is the user pointer).
  static intptr_t FdiNotifyEntry(FDINOTIFICATIONTYPE type, FDINOTIFICATION *notification);

 private:
  void CreateContext();
  void DestroyContext();
  void CheckFdi(bool ok);
  intptr_t FdiNotify(FDINOTIFICATIONTYPE type, FDINOTIFICATION &n);
  intptr_t CopyFile(FDINOTIFICATION &n);
  intptr_t CloseFile(FDINOTIFICATION &n);
  intptr_t NextCabinet(FDINOTIFICATION &n);

  HFDI FContext = nullptr;
  std::string FCabinetName;
  std::string FDestFolder;
  std::string FNextCabinetName;
  std::string FNextDiskName;
  std::string FCabinetPath;
  std::string FNextCabinetPath;
  bool FNextCabinetNotified = false;
  ERF FErf;
  std::vector<std::string> FOpenSources;
  std::vector<std::string> FOpenTargets;
};

}  // namespace quilo
