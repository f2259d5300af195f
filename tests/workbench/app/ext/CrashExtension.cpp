// A framework-built library whose function dereferences null, as a faulty extension would: the
// program that calls it crashes.
#include <string>

#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"

namespace DefinicjeFunkcji {

const char *const NazwaRozszerzenia = "Crash";
const char *const OpisRozszerzenie = "Boom() writes through a null pointer";
const char *const WersjaRozszerzenia = "0.0.0.1";

namespace {
const TFunkcja kFunkcje[] = {{"Boom", "Awaria"}};
}

const int IloscFunkcji = 1;
const TFunkcja *const ListaFunkcji = kFunkcje;

void InicjujRozszerzenie() {}
void ZakonczRozszerzenie() {}
void KompilujAlgorytm() {}
void ZakonczAlgorytm() {}
void WykonajFunkcje(const std::string &nazwa) {
  if (nazwa != "Boom") return;
  // Volatile on both sides, so the compiler neither drops the write nor turns it into a trap.
  volatile int *volatile target = nullptr;
  *target = 1;
}

}  // namespace DefinicjeFunkcji
