// A hand-written library that fails at one point, as a faulty extension would: FAULT_LOAD (its
// constructor), FAULT_NAME (PobierzNazwe), FAULT_START (InicjujRozszerzenie), FAULT_END
// (ZakonczRozszerzenie) or FAULT_LIST (PobierzPierwszaFunkcje) dereferences null there, or with
// FAULT_HANGS waits for ever instead, or with FAULT_SLOW takes four seconds and goes on.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void Fail() {
#if defined(FAULT_SLOW)
  std::this_thread::sleep_for(std::chrono::seconds(4));
#elif defined(FAULT_HANGS)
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
#ifdef FAULT_LIST
  Fail();
#endif
  gListed = true;
  std::strcpy(name, "Awaria");
}

EXPORT void PobierzNastepnaFunkcje(char *name) {
  std::strcpy(name, gListed ? "" : "Awaria");
  gListed = false;
}

EXPORT void PobierzOpisFunkcji(char *description) { std::strcpy(description, "Nic nie robi"); }
