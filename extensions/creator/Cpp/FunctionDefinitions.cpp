// The definitions of this extension: its name, description and version, the list of its
// functions and what each one does. Quilo calls a function by the name given in the list.
//
// Texts are code page 1250 (the Central European Windows code page), in both directions: write
// letters beyond ASCII as \x escapes, for instance "\xB3" for the Polish l with stroke.
//
// WykonajFunkcje(nazwa) reads the call's parameters from Parametry (IleParametrow() of them,
// the first at index 0) and sets RezultatWykonaniaFunkcji, or OpisBleduWywolaniaFunkcji to stop
// the algorithm with that message. A parameter arrives as int32_t, double, bool or std::string;
// an exception thrown here becomes the call's error text.
#include <cstdint>
#include <string>
#include <variant>

#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"

using namespace FunkcjePomocniczeRozszerzen;

namespace DefinicjeFunkcji {

const char *const NazwaRozszerzenia = "[Enter an extension name here]";
const char *const OpisRozszerzenie = "[Enter an extension description here]";
const char *const WersjaRozszerzenia = "1.0.0.0";

namespace {

const TFunkcja kFunkcje[] = {
    {"Dodaj", "Dodaj(a, b) - the sum of two numbers"},
};

// A number parameter as a real; false for any other kind of value.
bool Liczba(const Wartosc &value, double &out) {
  if (const int32_t *i = std::get_if<int32_t>(&value)) {
    out = *i;
    return true;
  }
  if (const double *d = std::get_if<double>(&value)) {
    out = *d;
    return true;
  }
  return false;
}

}  // namespace

const int IloscFunkcji = int(sizeof kFunkcje / sizeof kFunkcje[0]);
const TFunkcja *const ListaFunkcji = kFunkcje;

// When the library is started with Quilo, and when Quilo ends or switches it off.
void InicjujRozszerzenie() {}
void ZakonczRozszerzenie() {}
// Before an algorithm that calls this extension runs, and when its compiled form is discarded.
void KompilujAlgorytm() {}
void ZakonczAlgorytm() {}

void WykonajFunkcje(const std::string &nazwa) {
  if (nazwa == "Dodaj") {
    double a = 0, b = 0;
    if (IleParametrow() != 2 || !Liczba(Parametry[0], a) || !Liczba(Parametry[1], b)) {
      OpisBleduWywolaniaFunkcji = "Dodaj needs two numbers";
      return;
    }
    // Two integers give an integer while the sum fits one.
    if (std::holds_alternative<int32_t>(Parametry[0]) && std::holds_alternative<int32_t>(Parametry[1])) {
      const int64_t sum = int64_t(std::get<int32_t>(Parametry[0])) + std::get<int32_t>(Parametry[1]);
      if (sum >= INT32_MIN && sum <= INT32_MAX) {
        RezultatWykonaniaFunkcji = int32_t(sum);
        return;
      }
    }
    RezultatWykonaniaFunkcji = a + b;
  }
}

}  // namespace DefinicjeFunkcji
