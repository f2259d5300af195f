// Loaded extension libraries, known by 32-bit module ids rather than pointers.
//
// An id is (generation << 16) | (slot + 1); 0 means "not loaded". Releasing a module bumps its
// slot's generation, so every copy of an old id (a compiled program's extension entries, a
// saved list record) finds no module afterwards and behaves like a library without entry
// points. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace quilo {

// The entry points, in the order of the interface.
enum class ExtensionEntry : uint8_t {
  PobierzNazwe, PobierzOpis, PobierzWersje, InicjujRozszerzenie, ZakonczRozszerzenie,
  KompilujAlgorytm, ZakonczAlgorytm, WyczyscParametryFunkcji, DodajParametrFunkcji,
  WykonajFunkcje, PobierzOpisBledu, PobierzTypRezultatu, PobierzPierwszaFunkcje,
  PobierzNastepnaFunkcje, PobierzOpisFunkcji, UstawUchwytAplikacji, UstawUchwytOknaGlownego,
  Count
};

const char *ExtensionEntryName(ExtensionEntry e);

// dlopen(RTLD_NOW | RTLD_LOCAL) of a file path (native encoding); 0 when loading fails, with the
// reason in LastExtensionLoadError(). The file is checked first (CheckExtensionLibraryFile): a
// file that fails the check counts as a failed load and is never handed to the loader.
uint32_t LoadExtensionModule(const std::string &path);

// Whether the file can be handed to dlopen without harm: a regular file with an ELF header of
// this machine (class, byte order, machine), a shared object, and every loadable segment inside
// the file. The loader maps segments past the end of a truncated file, and touching them then
// kills the program with SIGBUS. Empty when the file passes, else why it does not.
std::string CheckExtensionLibraryFile(const std::string &path);
const std::string &LastExtensionLoadError();

// dlclose; the id and all its copies go stale. A stale or 0 id is ignored.
void ReleaseExtensionModule(uint32_t id);

bool IsExtensionModuleLoaded(uint32_t id);

// Whether the start sequence (handles, InicjujRozszerzenie) ran for this load.
void MarkExtensionModuleStarted(uint32_t id);
bool IsExtensionModuleStarted(uint32_t id);

// Address of an exported entry point by its name, or null (stale id, 0, not exported).
// Looked up once per load; the library cannot change its exports while loaded.
void *ExtensionModuleEntry(uint32_t id, ExtensionEntry e);
// Any other exported symbol, looked up at each call.
void *ExtensionModuleSymbol(uint32_t id, const char *name);

// Number of modules currently loaded (for tests and diagnostics).
int LoadedExtensionModuleCount();

}  // namespace quilo
