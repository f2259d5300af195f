/*
 * Carries out the cabinet-extraction calls over libmspack, sending every file operation and
 * allocation through the client's callbacks. FDICreate builds a context holding those callbacks
 * and a libmspack system record whose functions forward to them; libmspack passes copies of that
 * record around, so the functions find the context through a thread-local pointer that each public
 * call sets first. FDICopy reads the header and file table itself to check names and keep the
 * stored attributes, then lets libmspack open and decompress, matching its entries to the stored
 * ones. Extracted data reaches the client's own handle through a name that SysOpen turns back into
 * that handle.
 */
#include "installer/cabinet/CabinetFdi.h"

#include <mspack.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace quilo {

namespace {

// Special folder indexes in a stored entry: the file starts in the previous cabinet, goes on in
// the next one, or both.
constexpr uint16_t kContinuedFromPrev = 0xFFFD, kContinuedToNext = 0xFFFE, kContinuedPrevAndNext = 0xFFFF;
// Attribute bit that FDICopy removes from the attributes and reports instead as bit 0 of cb on
// fdintCLOSE_FILE_INFO.
constexpr uint16_t kAttribExec = 0x40;
constexpr char kHandleMark = '\x01';  // names that carry a client handle instead of a path
// How many times FDICopy asks the client for the next cabinet before it gives up.
constexpr int kNextCabinetTries = 8;

struct SysFile {
  intptr_t hf;
  // False for a handle the client gave FDICopy; SysClose then leaves it open, so it can still be
  // handed back with fdintCLOSE_FILE_INFO.
  bool owned;
};

struct SysAdapter {
  mspack_system base;
  FdiContext *ctx;
};

}  // namespace

// Holds the client's callbacks, its error record and the libmspack decompressor; it is built in
// memory from the client's alloc and freed with its free.
struct FdiContext {
  PFNALLOC alloc;
  PFNFREE free;
  PFNOPEN open;
  PFNREAD read;
  PFNWRITE write;
  PFNCLOSE close;
  PFNSEEK seek;
  ERF *erf;
  SysAdapter sys;
  mscab_decompressor *cabd = nullptr;
};

namespace {

// libmspack hands its decompressors copies of the system record, so the context cannot be found
// from the record itself: it is the one whose call is in progress on this thread.
thread_local FdiContext *gActiveContext = nullptr;
FdiContext *ContextOf(mspack_system *) { return gActiveContext; }

// libmspack's file layer over the client's callbacks. A file is remembered with its context.
struct SysHandle {
  SysFile file;
  FdiContext *ctx;
};

mspack_file *SysOpen(mspack_system *self, const char *filename, int mode) {
  FdiContext *ctx = ContextOf(self);
  SysFile f{-1, true};
  // A name made by HandleName: the decimal digits after the mark are taken as the client's handle,
  // so libmspack writes through it and nothing is opened.
  if (filename[0] == kHandleMark) {
    f.hf = intptr_t(std::strtoll(filename + 1, nullptr, 10));
    f.owned = false;
  } else {
    int flags = kOpenBinary;
    switch (mode) {
      case MSPACK_SYS_OPEN_READ: flags |= kOpenReadOnly | kOpenSequential; break;
      case MSPACK_SYS_OPEN_WRITE: flags |= kOpenWriteOnly | kOpenCreate | kOpenTruncate; break;
      case MSPACK_SYS_OPEN_UPDATE: flags |= kOpenReadWrite; break;
      case MSPACK_SYS_OPEN_APPEND: flags |= kOpenWriteOnly | kOpenCreate | kOpenAppend; break;
      default: return nullptr;
    }
    f.hf = ctx->open(filename, flags, 0);
    if (f.hf == -1) return nullptr;
  }
  // The handle record comes from the client's allocator; if that fails, a file opened here is
  // closed again so it does not leak.
  auto *h = static_cast<SysHandle *>(ctx->alloc(sizeof(SysHandle)));
  if (!h) {
    if (f.owned) ctx->close(f.hf);
    return nullptr;
  }
  h->file = f;
  h->ctx = ctx;
  return reinterpret_cast<mspack_file *>(h);
}

SysHandle *HandleOf(mspack_file *file) { return reinterpret_cast<SysHandle *>(file); }

void SysClose(mspack_file *file) {
  SysHandle *h = HandleOf(file);
  if (!h) return;
  if (h->file.owned) h->ctx->close(h->file.hf);
  h->ctx->free(h);
}

int SysRead(mspack_file *file, void *buffer, int bytes) {
  SysHandle *h = HandleOf(file);
  if (bytes < 0) return -1;
  uint32_t n = h->ctx->read(h->file.hf, buffer, uint32_t(bytes));
  // The client's callback reports failure as UINT32_MAX, which libmspack expects as -1.
  return n == UINT32_MAX ? -1 : int(n);
}

int SysWrite(mspack_file *file, void *buffer, int bytes) {
  SysHandle *h = HandleOf(file);
  if (bytes < 0) return -1;
  uint32_t n = h->ctx->write(h->file.hf, buffer, uint32_t(bytes));
  return n == UINT32_MAX ? -1 : int(n);
}

int SysSeek(mspack_file *file, off_t offset, int mode) {
  SysHandle *h = HandleOf(file);
  // libmspack wants 0 on success, so the new position the client returns is dropped.
  return h->ctx->seek(h->file.hf, int64_t(offset), mode) < 0 ? -1 : 0;
}

off_t SysTell(mspack_file *file) {
  SysHandle *h = HandleOf(file);
  // The position is found by seeking zero bytes from the current one.
  return off_t(h->ctx->seek(h->file.hf, 0, MSPACK_SYS_SEEK_CUR));
}

// libmspack's warnings are not the client's business; failures come back as error codes.
void SysMessage(mspack_file *, const char *, ...) {}

void *SysAlloc(mspack_system *self, size_t bytes) {
  // The client's allocator takes a 32-bit size, so larger requests are refused rather than
  // truncated.
  if (bytes > UINT32_MAX) return nullptr;
  return ContextOf(self)->alloc(uint32_t(bytes));
}

void SysFree(void *p) {
  // libmspack's free gets no system record, so the context comes only from the thread-local
  // pointer.
  if (p && gActiveContext) gActiveContext->free(p);
}

void SysCopy(void *src, void *dest, size_t bytes) { std::memmove(dest, src, bytes); }

// Returns false so callers can write "return Fail(...)"; the error record is filled only when the
// client gave one, with no OS error code.
bool Fail(FdiContext *ctx, FDIERROR code) {
  if (ctx->erf) {
    ctx->erf->erfOper = code;
    ctx->erf->erfType = 0;
    ctx->erf->fError = code != FDIERROR_NONE;
  }
  return false;
}

// Cabinet fields are little-endian: bytes 0x34 0x12 give 0x1234.
uint16_t Get16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// One entry of the cabinet's file table, as stored.
struct StoredFile {
  uint32_t size = 0;
  uint32_t offset = 0;
  uint16_t folder = 0;
  uint16_t date = 0;
  uint16_t time = 0;
  uint16_t attribs = 0;
  std::string name;
};

// The fixed 36-byte cabinet header; each accessor reads a field at its byte offset.
struct Header {
  uint8_t bytes[36];
  uint32_t cbCabinet() const { return Get32(bytes + 8); }
  uint32_t coffFiles() const { return Get32(bytes + 16); }
  uint8_t versionMajor() const { return bytes[25]; }
  uint16_t cFolders() const { return Get16(bytes + 26); }
  uint16_t cFiles() const { return Get16(bytes + 28); }
  uint16_t flags() const { return Get16(bytes + 30); }
  uint16_t setID() const { return Get16(bytes + 32); }
  uint16_t iCabinet() const { return Get16(bytes + 34); }
};

bool ReadAll(FdiContext *ctx, intptr_t hf, void *buffer, uint32_t count) {
  return ctx->read(hf, buffer, count) == count;
}

bool ReadHeader(FdiContext *ctx, intptr_t hf, Header &h) {
  // Seek origin 0 is the file's start; the header counts only when it begins with the "MSCF"
  // signature.
  if (ctx->seek(hf, 0, 0) != 0) return false;
  return ReadAll(ctx, hf, h.bytes, sizeof h.bytes) && std::memcmp(h.bytes, "MSCF", 4) == 0;
}

// The file table, read through the client's callbacks. False when it runs past the file's end.
bool ReadFileTable(FdiContext *ctx, intptr_t hf, const Header &h, std::vector<StoredFile> &files) {
  // Origin 2 seeks to the end, giving the file's size; the table must start before it.
  const int64_t end = ctx->seek(hf, 0, 2);
  if (end < 0 || int64_t(h.coffFiles()) >= end) return false;
  if (ctx->seek(hf, h.coffFiles(), 0) != int64_t(h.coffFiles())) return false;
  // Each entry is 16 fixed bytes plus a name of at most 257 bytes with its NUL, so 3 files need at
  // most 819 bytes; the read also stops at the file's end.
  const size_t most = size_t(h.cFiles()) * (16 + 257);
  std::vector<uint8_t> table(std::min<size_t>(size_t(end - h.coffFiles()), most));
  if (!ReadAll(ctx, hf, table.data(), uint32_t(table.size()))) return false;
  size_t at = 0;
  for (unsigned i = 0; i < h.cFiles(); ++i) {
    if (at + 16 > table.size()) return false;
    const uint8_t *p = table.data() + at;
    StoredFile f;
    f.size = Get32(p);
    f.offset = Get32(p + 4);
    f.folder = Get16(p + 8);
    f.date = Get16(p + 10);
    f.time = Get16(p + 12);
    f.attribs = Get16(p + 14);
    at += 16;
    // The name must end with a NUL within 257 bytes and within the bytes read, or the table counts
    // as cut short.
    const void *zero = std::memchr(table.data() + at, 0, std::min<size_t>(table.size() - at, 257));
    if (!zero) return false;
    const size_t len = size_t(static_cast<const uint8_t *>(zero) - (table.data() + at));
    f.name.assign(reinterpret_cast<const char *>(table.data() + at), len);
    at += len + 1;
    files.push_back(std::move(f));
  }
  return true;
}

FDIERROR OpenError(int mspackError) {
  switch (mspackError) {
    case MSPACK_ERR_OPEN: return FDIERROR_CABINET_NOT_FOUND;
    case MSPACK_ERR_SIGNATURE: return FDIERROR_NOT_A_CABINET;
    case MSPACK_ERR_NOMEMORY: return FDIERROR_ALLOC_FAIL;
    default: return FDIERROR_CORRUPT_CABINET;
  }
}

FDIERROR ExtractError(int mspackError) {
  switch (mspackError) {
    case MSPACK_ERR_OPEN: return FDIERROR_CABINET_NOT_FOUND;
    case MSPACK_ERR_WRITE: return FDIERROR_TARGET_FILE;
    case MSPACK_ERR_NOMEMORY: return FDIERROR_ALLOC_FAIL;
    case MSPACK_ERR_DECRUNCH:
    case MSPACK_ERR_DATAFORMAT: return FDIERROR_MDI_FAIL;
    default: return FDIERROR_CORRUPT_CABINET;
  }
}

// The name libmspack gets as the extraction target: the handle mark followed by the handle in
// decimal, read back by SysOpen.
std::string HandleName(intptr_t hf) { return std::string(1, kHandleMark) + std::to_string(int64_t(hf)); }

const char *OrEmpty(const char *s) { return s ? s : ""; }

// The cabinets opened during one copy, closed together (libmspack links appended ones).
struct OpenCabinets {
  FdiContext *ctx;
  std::vector<mscabd_cabinet *> list;
  ~OpenCabinets() {
    // Closed in reverse order, appended cabinets before the one they were joined to; the
    // decompressor must still exist then.
    for (auto it = list.rbegin(); it != list.rend(); ++it) ctx->cabd->close(ctx->cabd, *it);
  }
};

}  // namespace

bool IsSafeStoredName(const char *name) {
  const size_t n = std::strlen(name);
  // Refuses empty names and names that start at a root; a second character ":" marks a drive such
  // as "C:".
  if (n == 0 || name[0] == '/' || name[0] == '\\') return false;
  if (n >= 2 && name[1] == ':') return false;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  size_t start = 0;
  // Splits at "/" and "\" and refuses any part that is exactly "..": "a/../b" is refused, while
  // "a..b" and "..." pass.
  for (size_t i = 0; i <= n; ++i) {
    if (i == n || name[i] == '/' || name[i] == '\\') {
      if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
      start = i + 1;
    }
  }
  return true;
}

HFDI FDICreate(PFNALLOC alloc, PFNFREE free, PFNOPEN open, PFNREAD read, PFNWRITE write, PFNCLOSE close,
               PFNSEEK seek, int, ERF *erf) {
  // The context lives in memory from the client's allocator, built in place; on failure the error
  // record is filled directly.
  auto *ctx = static_cast<FdiContext *>(alloc(sizeof(FdiContext)));
  if (!ctx) {
    if (erf) *erf = ERF{FDIERROR_ALLOC_FAIL, 0, true};
    return nullptr;
  }
  new (ctx) FdiContext{alloc, free, open, read, write, close, seek, erf, {}, nullptr};
  ctx->sys.base.open = SysOpen;
  ctx->sys.base.close = SysClose;
  ctx->sys.base.read = SysRead;
  ctx->sys.base.write = SysWrite;
  ctx->sys.base.seek = SysSeek;
  ctx->sys.base.tell = SysTell;
  ctx->sys.base.message = SysMessage;
  ctx->sys.base.alloc = SysAlloc;
  ctx->sys.base.free = SysFree;
  ctx->sys.base.copy = SysCopy;
  ctx->sys.base.null_ptr = nullptr;
  ctx->sys.ctx = ctx;
  // Set before the decompressor is made, because making it allocates through SysAlloc, which needs
  // the context.
  gActiveContext = ctx;
  ctx->cabd = mspack_create_cab_decompressor(&ctx->sys.base);
  if (!ctx->cabd) {
    if (erf) *erf = ERF{FDIERROR_ALLOC_FAIL, 0, true};
    ctx->~FdiContext();
    free(ctx);
    return nullptr;
  }
  // Bigger reads than libmspack's default keep the system calls per megabyte low.
  ctx->cabd->set_param(ctx->cabd, MSCABD_PARAM_DECOMPBUF, 65536);
  return ctx;
}

bool FDIDestroy(HFDI ctx) {
  if (!ctx) return false;
  // Makes the frees that libmspack does while destroying go to this context's callback; the free
  // pointer is copied before the context is destroyed.
  gActiveContext = ctx;
  mspack_destroy_cab_decompressor(ctx->cabd);
  PFNFREE free = ctx->free;
  ctx->~FdiContext();
  free(ctx);
  return true;
}

bool FDIIsCabinet(HFDI ctx, intptr_t hf, FDICABINETINFO *info) {
  if (!ctx) return false;
  Header h;
  // Reads from the start of the open file, leaving it just past the header.
  if (!ReadHeader(ctx, hf, h)) return false;
  if (info) {
    info->cbCabinet = int32_t(h.cbCabinet());
    info->cFolders = h.cFolders();
    info->cFiles = h.cFiles();
    info->setID = h.setID();
    info->iCabinet = h.iCabinet();
    info->fReserve = (h.flags() & MSCAB_HDR_RESV) != 0;
    info->hasprev = (h.flags() & MSCAB_HDR_PREVCAB) != 0;
    info->hasnext = (h.flags() & MSCAB_HDR_NEXTCAB) != 0;
  }
  return true;
}

bool FDICopy(HFDI ctx, const char *cabinetName, const char *cabinetPath, int, PFNFDINOTIFY notify, void *,
             void *user) {
  if (!ctx || !notify) return false;
  gActiveContext = ctx;
  const std::string cabPath = OrEmpty(cabinetPath);
  // Path and name are joined as they are, so the path has to end with a separator.
  const std::string full = cabPath + OrEmpty(cabinetName);

  // The header and the file table are read as stored, through the client's callbacks.
  Header header;
  std::vector<StoredFile> stored;
  {
    // The header and table are read once through the client's own open, then closed; libmspack
    // opens the file again below.
    const intptr_t hf = ctx->open(full.c_str(), kOpenReadOnly | kOpenBinary, 0);
    if (hf == -1) return Fail(ctx, FDIERROR_CABINET_NOT_FOUND);
    FDIERROR error = FDIERROR_NONE;
    if (!ReadHeader(ctx, hf, header))
      error = FDIERROR_NOT_A_CABINET;
    else if (header.versionMajor() != 1)
      error = FDIERROR_UNKNOWN_CABINET_VERSION;
    else if (!ReadFileTable(ctx, hf, header, stored))
      error = FDIERROR_CORRUPT_CABINET;
    ctx->close(hf);
    if (error != FDIERROR_NONE) return Fail(ctx, error);
  }
  // Every stored name is checked before any notification, so a bad cabinet sends nothing to the
  // client.
  for (const StoredFile &f : stored)
    if (!IsSafeStoredName(f.name.c_str())) return Fail(ctx, FDIERROR_CORRUPT_CABINET);

  // Declared before any cabinet opens, so every later return closes what was opened.
  OpenCabinets cabinets{ctx, {}};
  mscabd_cabinet *cab = ctx->cabd->open(ctx->cabd, full.c_str());
  if (!cab) return Fail(ctx, OpenError(ctx->cabd->last_error(ctx->cabd)));
  cabinets.list.push_back(cab);
  // Taken before any append, which links the next cabinet's files behind these.
  std::vector<mscabd_file *> files;
  for (mscabd_file *f = cab->files; f; f = f->next) files.push_back(f);

  // The client may rewrite this path during fdintNEXT_CABINET; the next cabinet is then looked for
  // in the rewritten path, and a longer path is cut to 255 characters.
  std::vector<char> pathBuffer(kCabPathMax, 0);
  std::snprintf(pathBuffer.data(), pathBuffer.size(), "%s", cabPath.c_str());

  // What the client is told about this cabinet and the next one of the set.
  auto cabinetNotice = [&](FDIERROR why) {
    FDINOTIFICATION c;
    c.pv = user;
    c.psz1 = OrEmpty(cab->nextname);
    c.psz2 = OrEmpty(cab->nextinfo);
    c.psz3 = pathBuffer.data();
    c.setID = cab->set_id;
    c.iCabinet = cab->set_index;
    c.fdie = why;
    return c;
  };
  FDINOTIFICATION n = cabinetNotice(FDIERROR_NONE);
  if (notify(fdintCABINET_INFO, &n) == -1) return Fail(ctx, FDIERROR_USER_ABORT);

  // Each stored entry is matched to libmspack's entry with the same offset, length and name,
  // searching only after the last match; an entry without a match is left null.
  size_t next = 0;  // libmspack's list holds the stored entries in order, perhaps with gaps
  for (const StoredFile &f : stored) {
    mscabd_file *mf = nullptr;
    for (size_t i = next; i < files.size(); ++i)
      if (files[i]->offset == f.offset && files[i]->length == f.size && f.name == files[i]->filename) {
        mf = files[i];
        next = i + 1;
        break;
      }

    n = FDINOTIFICATION{};
    n.pv = user;
    n.psz1 = f.name.c_str();
    n.date = f.date;
    n.time = f.time;
    n.attribs = f.attribs;
    n.iFolder = f.folder;
    n.setID = cab->set_id;
    n.iCabinet = cab->set_index;
    // Files starting in an earlier cabinet are only reported as partial and never extracted.
    if (f.folder == kContinuedFromPrev || f.folder == kContinuedPrevAndNext) {
      n.psz2 = OrEmpty(cab->prevname);
      n.psz3 = const_cast<char *>(OrEmpty(cab->previnfo));
      if (notify(fdintPARTIAL_FILE, &n) == -1) return Fail(ctx, FDIERROR_USER_ABORT);
      continue;
    }
    n.cb = int32_t(f.size);
    // The client answers -1 to abort, 0 to skip the file, or an open handle to receive its data.
    const intptr_t hf = notify(fdintCOPY_FILE, &n);
    if (hf == -1) return Fail(ctx, FDIERROR_USER_ABORT);
    if (hf == 0) continue;

    auto failWith = [&](FDIERROR code) {
      ctx->close(hf);
      return Fail(ctx, code);
    };
    if (!mf) return failWith(FDIERROR_CORRUPT_CABINET);
    // The compression method is the low four bits of the folder's type; an entry with no folder
    // counts as unknown.
    const int method = mf->folder ? (mf->folder->comp_type & 0x000F) : -1;
    if (method < MSCAB_COMP_NONE || method > MSCAB_COMP_LZX) return failWith(FDIERROR_BAD_COMPR_TYPE);

    // Only the first continued file triggers a join; after one append libmspack already links the
    // next cabinet's data.
    if (f.folder == kContinuedToNext && cabinets.list.size() == 1) {
      // The file goes on in the next cabinet: ask for it until it opens or the client gives up.
      FDIERROR why = FDIERROR_NONE;
      bool joined = false;
      for (int attempt = 0; attempt < kNextCabinetTries && !joined; ++attempt) {
        FDINOTIFICATION nc = cabinetNotice(why);
        if (notify(fdintNEXT_CABINET, &nc) == -1) return failWith(FDIERROR_USER_ABORT);
        const std::string nextFull = std::string(pathBuffer.data()) + OrEmpty(cab->nextname);
        mscabd_cabinet *nextCab = ctx->cabd->open(ctx->cabd, nextFull.c_str());
        if (!nextCab) {
          why = OpenError(ctx->cabd->last_error(ctx->cabd));
          // Each failure is reported back with the next request, and a file that is no cabinet or
          // is damaged counts as the wrong cabinet; after the last try the last reason is
          // returned.
          if (why == FDIERROR_NOT_A_CABINET || why == FDIERROR_CORRUPT_CABINET) why = FDIERROR_WRONG_CABINET;
          continue;
        }
        if (ctx->cabd->append(ctx->cabd, cab, nextCab) != MSPACK_ERR_OK) {
          ctx->cabd->close(ctx->cabd, nextCab);
          why = FDIERROR_WRONG_CABINET;
          continue;
        }
        cabinets.list.push_back(nextCab);
        joined = true;
      }
      if (!joined) return failWith(why == FDIERROR_NONE ? FDIERROR_CABINET_NOT_FOUND : why);
    }

    const std::string target = HandleName(hf);
    // libmspack writes the data through the client's handle, via the name SysOpen understands.
    const int result = ctx->cabd->extract(ctx->cabd, mf, target.c_str());
    if (result != MSPACK_ERR_OK) return failWith(ExtractError(result));

    // The handle is not closed here; it goes back to the client with this notice.
    n.hf = hf;
    n.cb = (f.attribs & kAttribExec) ? 1 : 0;
    n.attribs = uint16_t(f.attribs & ~kAttribExec);
    if (notify(fdintCLOSE_FILE_INFO, &n) == -1) return Fail(ctx, FDIERROR_USER_ABORT);
  }
  return true;
}

}  // namespace quilo
