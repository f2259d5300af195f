// A hand-written library that fails at one point, as a faulty extension would: FAULT_LOAD (its
// constructor), FAULT_NAME (PobierzNazwe), FAULT_START (InicjujRozszerzenie) or FAULT_END
// (ZakonczRozszerzenie) dereferences null there, or with FAULT_HANGS waits for ever instead.
#include <unistd.h>

#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Fail() {
#ifdef FAULT_HANGS
  for (;;) ::pause();
#else
  volatile int *volatile nowhere = nullptr;
  *nowhere = 1;
#endif
}

#ifdef FAULT_LOAD
struct FailOnLoad {
  FailOnLoad() { Fail(); }
} gFailOnLoad;
#endif

bool gListed = false;

}  // namespace

EXPORT void PobierzNazwe(char *name) {
#ifdef FAULT_NAME
  Fail();
#endif
  std::strcpy(name, "Faulty");
}

EXPORT void PobierzOpis(char *description) { std::strcpy(description, "Fails where it was built to fail"); }

EXPORT void InicjujRozszerzenie(void) {
#ifdef FAULT_START
  Fail();
#endif
}

EXPORT void ZakonczRozszerzenie(void) {
#ifdef FAULT_END
  Fail();
#endif
}

EXPORT void PobierzPierwszaFunkcje(char *name) {
  gListed = true;
  std::strcpy(name, "Awaria");
}

EXPORT void PobierzNastepnaFunkcje(char *name) {
  std::strcpy(name, gListed ? "" : "Awaria");
  gListed = false;
}

EXPORT void PobierzOpisFunkcji(char *description) { std::strcpy(description, "Nic nie robi"); }
