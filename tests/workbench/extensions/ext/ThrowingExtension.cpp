// A framework-built library whose every hook and function throws; the framework keeps the
// exceptions inside, so the host sees a library that works and reports errors.
#include <stdexcept>
#include <string>

#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"

namespace DefinicjeFunkcji {

const char *const NazwaRozszerzenia = "Throwing";
const char *const OpisRozszerzenie = "Every hook throws";
const char *const WersjaRozszerzenia = "0.0.0.1";

namespace {
const TFunkcja kFunkcje[] = {{"Rzuc", "Rzuca wyj\xB9tek"}};
}

const int IloscFunkcji = 1;
const TFunkcja *const ListaFunkcji = kFunkcje;

void InicjujRozszerzenie() { throw std::runtime_error("start"); }
void ZakonczRozszerzenie() { throw std::runtime_error("end"); }
void KompilujAlgorytm() { throw std::runtime_error("compile"); }
void ZakonczAlgorytm() { throw 42; }
void WykonajFunkcje(const std::string &) { throw std::runtime_error("Awaria"); }

}  // namespace DefinicjeFunkcji
