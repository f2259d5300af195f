#include "language/ExtensionModules.h"

#include <dlfcn.h>

#include <array>
#include <vector>

namespace quilo {
namespace {

constexpr size_t kEntryCount = size_t(ExtensionEntry::Count);
constexpr size_t kMaxSlots = 0xFFFF;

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
  uint32_t index = id & 0xFFFF;
  if (index == 0) return nullptr;
  auto &slots = table().slots;
  if (index > slots.size()) return nullptr;
  Slot &s = slots[index - 1];
  if (!s.library || s.generation != uint16_t(id >> 16)) return nullptr;
  return &s;
}

}  // namespace

const char *ExtensionEntryName(ExtensionEntry e) {
  size_t i = size_t(e);
  return i < kEntryCount ? kEntryNames[i] : "";
}

uint32_t LoadExtensionModule(const std::string &path) {
  Table &t = table();
  t.lastError.clear();
  // A bare name would make dlopen search the system's library paths.
  std::string file = path.find('/') == std::string::npos ? "./" + path : path;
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
