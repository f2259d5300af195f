// The file-decompression interface of Microsoft's published cabinet API (records, notifications,
// error codes and the four calls the reader needs), carried out by libmspack. Files are opened,
// read, written and closed only through the client's callbacks, so the client sees every OS
// error; extracted data goes to the handle the client returns from its copy-file notification.
#pragma once

#include <cstdint>

namespace quilo {

// The error record: operation code (an FDIERROR), type code (an OS error), error flag.
struct ERF {
  int erfOper = 0;
  int erfType = 0;
  bool fError = false;
};

enum FDIERROR : int {
  FDIERROR_NONE = 0,
  FDIERROR_CABINET_NOT_FOUND = 1,
  FDIERROR_NOT_A_CABINET = 2,
  FDIERROR_UNKNOWN_CABINET_VERSION = 3,
  FDIERROR_CORRUPT_CABINET = 4,
  FDIERROR_ALLOC_FAIL = 5,
  FDIERROR_BAD_COMPR_TYPE = 6,
  FDIERROR_MDI_FAIL = 7,
  FDIERROR_TARGET_FILE = 8,
  FDIERROR_RESERVE_MISMATCH = 9,
  FDIERROR_WRONG_CABINET = 10,
  FDIERROR_USER_ABORT = 11,
};

struct FDICABINETINFO {
  int32_t cbCabinet = 0;
  uint16_t cFolders = 0;
  uint16_t cFiles = 0;
  uint16_t setID = 0;
  uint16_t iCabinet = 0;
  bool fReserve = false;
  bool hasprev = false;
  bool hasnext = false;
};

enum FDINOTIFICATIONTYPE : int {
  fdintCABINET_INFO = 0,
  fdintPARTIAL_FILE = 1,
  fdintCOPY_FILE = 2,
  fdintCLOSE_FILE_INFO = 3,
  fdintNEXT_CABINET = 4,
  fdintENUMERATE = 5,
};

inline constexpr int kCabPathMax = 256;

struct FDINOTIFICATION {
  int32_t cb = 0;              // file size; on close: run after extraction (bit 0)
  const char *psz1 = nullptr;  // stored name, or the next cabinet's name
  const char *psz2 = nullptr;  // the next disk's name, or the first cabinet of a partial file
  char *psz3 = nullptr;        // the cabinet path (a buffer of kCabPathMax on next cabinet)
  void *pv = nullptr;          // the client's user pointer
  intptr_t hf = 0;             // the client's file handle on close
  uint16_t date = 0;
  uint16_t time = 0;
  uint16_t attribs = 0;
  uint16_t setID = 0;
  uint16_t iCabinet = 0;
  uint16_t iFolder = 0;
  FDIERROR fdie = FDIERROR_NONE;
};

// The C run-time open flags the open callback is given.
inline constexpr int kOpenReadOnly = 0x0000, kOpenWriteOnly = 0x0001, kOpenReadWrite = 0x0002,
                     kOpenAppend = 0x0008, kOpenRandom = 0x0010, kOpenSequential = 0x0020,
                     kOpenTemporary = 0x0040, kOpenCreate = 0x0100, kOpenTruncate = 0x0200,
                     kOpenExclusive = 0x0400, kOpenShortLived = 0x1000, kOpenText = 0x4000,
                     kOpenBinary = 0x8000;

using PFNALLOC = void *(*)(uint32_t size);
using PFNFREE = void (*)(void *p);
using PFNOPEN = intptr_t (*)(const char *name, int flags, int mode);
using PFNREAD = uint32_t (*)(intptr_t hf, void *buffer, uint32_t count);
using PFNWRITE = uint32_t (*)(intptr_t hf, const void *buffer, uint32_t count);
using PFNCLOSE = int (*)(intptr_t hf);
using PFNSEEK = int64_t (*)(intptr_t hf, int64_t distance, int origin);
using PFNFDINOTIFY = intptr_t (*)(FDINOTIFICATIONTYPE type, FDINOTIFICATION *notification);

struct FdiContext;
using HFDI = FdiContext *;

// cpuType is accepted for the interface's sake (-1 lets FDI choose).
HFDI FDICreate(PFNALLOC alloc, PFNFREE free, PFNOPEN open, PFNREAD read, PFNWRITE write, PFNCLOSE close,
               PFNSEEK seek, int cpuType, ERF *erf);
// True when the open file starts with a cabinet header; info is filled only then.
bool FDIIsCabinet(HFDI hfdi, intptr_t hf, FDICABINETINFO *info);
// Extracts cabinetPath + cabinetName, sending the notifications in the published order. Before any
// notification, a cabinet whose stored names would leave the destination (absolute, "..", a drive,
// control characters) is refused as corrupt.
bool FDICopy(HFDI hfdi, const char *cabinetName, const char *cabinetPath, int flags, PFNFDINOTIFY notify,
             void *decrypt, void *user);
bool FDIDestroy(HFDI hfdi);

// The rule FDICopy applies to stored names ("\" and "/" both separate folders).
bool IsSafeStoredName(const char *name);

}  // namespace quilo
