/*
 * All loaded extension libraries live in one process-wide table of slots, and Find turns a module
 * id back into its slot or null. LoadExtensionModule first checks the file's ELF headers through
 * CheckExtensionLibraryFile, then opens it with dlopen and places it in the lowest free slot.
 * ReleaseExtensionModule empties the slot and bumps its generation, so older ids stop matching it.
 * Entry points are resolved on first use by ExtensionModuleEntry and cached per slot until
 * release. The text of the last load failure is kept in the table for LastExtensionLoadError.
 */
#include "language/ExtensionModules.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <type_traits>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quilo {
namespace {

constexpr size_t kEntryCount = size_t(ExtensionEntry::Count);
// The slot number index + 1 has to fit the id's low 16 bits, so there are at most 65535 slots.
constexpr size_t kMaxSlots = 0xFFFF;

// The array is indexed by the ExtensionEntry value, so the names must stay in the same order as
// the enum.
const char *const kEntryNames[kEntryCount] = {
    "PobierzNazwe", "PobierzOpis", "PobierzWersje", "InicjujRozszerzenie", "ZakonczRozszerzenie",
    "KompilujAlgorytm", "ZakonczAlgorytm", "WyczyscParametryFunkcji", "DodajParametrFunkcji",
    "WykonajFunkcje", "PobierzOpisBledu", "PobierzTypRezultatu", "PobierzPierwszaFunkcje",
    "PobierzNastepnaFunkcje", "PobierzOpisFunkcji", "UstawUchwytAplikacji", "UstawUchwytOknaGlownego",
};

struct Slot {
  void *library = nullptr;
  uint16_t generation = 1;
  bool started = false;
  std::array<void *, kEntryCount> entries{};
  // Marks entries that were already looked up, so a missing export, stored as null in entries, is
  // not searched for again.
  std::array<bool, kEntryCount> lookedUp{};
};

struct Table {
  std::vector<Slot> slots;
  std::string lastError;
};

Table &table() {
  static Table t;
  return t;
}

Slot *Find(uint32_t id) {
  // Example: id 0x00030002 gives index 2, which is slots[1], and it matches only while that slot's
  // generation is 3.
  uint32_t index = id & 0xFFFF;
  if (index == 0) return nullptr;
  auto &slots = table().slots;
  if (index > slots.size()) return nullptr;
  Slot &s = slots[index - 1];
  if (!s.library || s.generation != uint16_t(id >> 16)) return nullptr;
  return &s;
}

#if defined(__x86_64__)
constexpr uint16_t kThisMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kThisMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kThisMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t kThisMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kThisMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t kThisMachine = EM_PPC64;
#else
constexpr uint16_t kThisMachine = EM_NONE;  // not checked
#endif

constexpr bool k64Bit = sizeof(void *) == 8;
using Ehdr = std::conditional_t<k64Bit, Elf64_Ehdr, Elf32_Ehdr>;
using Phdr = std::conditional_t<k64Bit, Elf64_Phdr, Elf32_Phdr>;

bool ReadAt(int fd, void *buffer, size_t size, uint64_t offset) {
  auto *p = static_cast<unsigned char *>(buffer);
  while (size > 0) {
    const ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // A zero count means the file ended early; it fails the read just like an error does.
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
    offset += uint64_t(n);
  }
  return true;
}

std::string CheckOpenLibrary(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  const uint64_t size = uint64_t(st.st_size);
  Ehdr h;
  if (size < sizeof h || !ReadAt(fd, &h, sizeof h, 0)) return "too short for an ELF header";
  if (std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0) return "not an ELF file";
  if (h.e_ident[EI_CLASS] != (k64Bit ? ELFCLASS64 : ELFCLASS32)) return "an ELF file of the other word size";
  if (h.e_ident[EI_DATA] != (std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB))
    return "an ELF file of the other byte order";
  if (kThisMachine != EM_NONE && h.e_machine != kThisMachine) return "an ELF file for another machine";
  if (h.e_type != ET_DYN) return "not a shared library";
  // PN_XNUM means the real header count is stored elsewhere; such files are rejected instead of
  // being followed.
  if (h.e_phentsize != sizeof(Phdr) || h.e_phnum == 0 || h.e_phnum == PN_XNUM) return "damaged program headers";
  const uint64_t tableSize = uint64_t(h.e_phnum) * sizeof(Phdr);
  // Testing tableSize against size - e_phoff, after e_phoff <= size is known, avoids an
  // overflowing sum. Example: with size 1000 and e_phoff 900, two 56-byte 64-bit headers need 112
  // bytes, more than the 100 left.
  if (h.e_phoff > size || tableSize > size - h.e_phoff) return "the program headers run past the end of the file";
  std::vector<Phdr> headers(h.e_phnum);
  if (!ReadAt(fd, headers.data(), tableSize, h.e_phoff)) return "the program headers cannot be read";
  for (const Phdr &ph : headers) {
    if (ph.p_type != PT_LOAD) continue;
    // Only a segment's file bytes are checked here, because p_memsz beyond p_filesz is not read
    // from the file.
    if (ph.p_offset > size || ph.p_filesz > size - ph.p_offset)
      return "a loadable segment runs past the end of the file (a truncated library)";
  }
  return {};
}

}  // namespace

std::string CheckExtensionLibraryFile(const std::string &path) {
  // Non-blocking, so that a FIFO does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  std::string why = CheckOpenLibrary(fd);
  ::close(fd);
  return why;
}

const char *ExtensionEntryName(ExtensionEntry e) {
  size_t i = size_t(e);
  // An out-of-range value, Count included, gives the empty text.
  return i < kEntryCount ? kEntryNames[i] : "";
}

uint32_t LoadExtensionModule(const std::string &path) {
  Table &t = table();
  // The error is cleared first, so a successful load leaves no old error behind.
  t.lastError.clear();
  // A bare name would make dlopen search the system's library paths.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  if (std::string why = CheckExtensionLibraryFile(file); !why.empty()) {
    t.lastError = file + ": " + why;
    return 0;
  }
  void *library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char *why = dlerror();
    t.lastError = why ? why : "the library could not be loaded";
    return 0;
  }
  size_t index = 0;
  while (index < t.slots.size() && t.slots[index].library) ++index;
  if (index == t.slots.size()) {
    if (t.slots.size() >= kMaxSlots) {
      // When no slot is free, the library is closed again, so a failed load leaves nothing open.
      dlclose(library);
      t.lastError = "too many extension libraries are loaded";
      return 0;
    }
    t.slots.emplace_back();
  }
  Slot &s = t.slots[index];
  s.library = library;
  s.started = false;
  s.entries.fill(nullptr);
  s.lookedUp.fill(false);
  // Example: slot index 2 with generation 3 gives the id (3 << 16) | 3 = 196611.
  return uint32_t(s.generation) << 16 | uint32_t(index + 1);
}

const std::string &LastExtensionLoadError() { return table().lastError; }

void ReleaseExtensionModule(uint32_t id) {
  Slot *s = Find(id);
  if (!s) return;
  void *library = s->library;
  s->library = nullptr;
  s->started = false;
  s->entries.fill(nullptr);
  s->lookedUp.fill(false);
  // The generation wraps from 65535 to 1 and skips 0.
  if (++s->generation == 0) s->generation = 1;
  dlclose(library);
}

bool IsExtensionModuleLoaded(uint32_t id) { return Find(id) != nullptr; }

void MarkExtensionModuleStarted(uint32_t id) {
  if (Slot *s = Find(id)) s->started = true;
}

bool IsExtensionModuleStarted(uint32_t id) {
  Slot *s = Find(id);
  return s && s->started;
}

void *ExtensionModuleEntry(uint32_t id, ExtensionEntry e) {
  size_t i = size_t(e);
  if (i >= kEntryCount) return nullptr;
  Slot *s = Find(id);
  if (!s) return nullptr;
  if (!s->lookedUp[i]) {
    // A null result is cached as well; the lookedUp flag is what tells it apart from an entry that
    // was never searched.
    s->entries[i] = dlsym(s->library, kEntryNames[i]);
    s->lookedUp[i] = true;
  }
  return s->entries[i];
}

void *ExtensionModuleSymbol(uint32_t id, const char *name) {
  Slot *s = Find(id);
  if (!s || !name) return nullptr;
  return dlsym(s->library, name);
}

int LoadedExtensionModuleCount() {
  int n = 0;
  for (const Slot &s : table().slots)
    if (s.library) ++n;
  return n;
}

}  // namespace quilo
