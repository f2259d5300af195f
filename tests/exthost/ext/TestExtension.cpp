// A small extension built from the framework, for the host tests and the call benchmark.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"

using namespace FunkcjePomocniczeRozszerzen;

namespace DefinicjeFunkcji {

// "Próbne ąęłśżźćń"
const char *const NazwaRozszerzenia = "Pr\xF3" "bne \xB9\xEA\xB3\x9C\xBF\x9F\xE6\xF1";
// The description carries a CRLF line break, which the host returns byte for byte.
const char *const OpisRozszerzenie = "Rozszerzenie testowe\r\nDruga linia";
const char *const WersjaRozszerzenia = "1.2.0.0";

namespace {

// Each entry pairs a name that WykonajFunkcje dispatches on with the text shown as hover help for
// that function.
const TFunkcja kFunkcje[] = {
    {"Echo", "Zwraca pierwszy parametr"},
    {"Typy", "Rodzaje i teksty parametr\xF3w"},
    {"Licznik", "Kolejne liczby od 1"},
    {"Pusty", "Nie ustawia wyniku"},
    {"Null", "Wynik bez postaci tekstowej"},
    {"Dlugi", "Tekst o zadanej d\xB3ugo\x9C" "ci"},
    {"Blad", "Ustawia tekst b\xB3\xEA" "du"},
    {"Rzuc", "Rzuca wyj\xB9tek"},
    {"Suma", "Suma liczb rzeczywistych"},
    {"Uchwyty", "Otrzymane uchwyty"},
    {"Polskie", "Polskie litery"},
    {"Dziennik", "Wywo\xB3" "ane haki"},
};

// Log of hook letters, kept for as long as the library stays loaded and returned by "Dziennik".
std::string gDziennik;
// Counter for "Licznik". Unloading resets it, so a fresh load counts from 1 again.
int gLicznik = 0;

// Hooks are also appended to a file, so a test can see the shutdown hook after the release.
void Zapisz(const char *what) {
  gDziennik += what;
  // Opens the file in append mode on every hook, so letters from separate loads add up. With no
  // variable set, or a file that cannot be opened, only the in-memory log grows.
  if (const char *path = std::getenv("QUILO_TEST_EXTENSION_LOG")) {
    if (std::FILE *f = std::fopen(path, "a")) {
      std::fputs(what, f);
      std::fclose(f);
    }
  }
}

}  // namespace

// Derived from the array, so a new entry in kFunkcje counts without further edits (twelve now).
const int IloscFunkcji = int(sizeof kFunkcje / sizeof kFunkcje[0]);
const TFunkcja *const ListaFunkcji = kFunkcje;

void InicjujRozszerzenie() { Zapisz("I"); }
void ZakonczRozszerzenie() { Zapisz("Z"); }
void KompilujAlgorytm() { Zapisz("K"); }
void ZakonczAlgorytm() { Zapisz("A"); }

// Names compare exactly here, and any name not listed leaves the result unset.
void WykonajFunkcje(const std::string &nazwa) {
  if (nazwa == "Echo") {
    // With no parameters, Echo leaves the result unset.
    if (IleParametrow() > 0) RezultatWykonaniaFunkcji = Parametry[0];
  } else if (nazwa == "Typy") {
    std::string out;
    for (const Wartosc &p : Parametry) {
      std::string text;
      TekstWartosci(p, text);
      out += std::string(TypWartosci(p)) + ":" + text + ";";
    }
    RezultatWykonaniaFunkcji = out;
  } else if (nazwa == "Licznik") {
    // Pre-increment, so the first call after a load returns 1.
    RezultatWykonaniaFunkcji = ++gLicznik;
  } else if (nazwa == "Pusty") {
  } else if (nazwa == "Null") {
    RezultatWykonaniaFunkcji = Null{};
  } else if (nazwa == "Dlugi") {
    // Only an int32 first parameter counts: 3 gives "xxx", while a negative, missing or
    // other-typed value gives the empty string.
    int n = IleParametrow() > 0 && std::holds_alternative<int32_t>(Parametry[0]) ? std::get<int32_t>(Parametry[0]) : 0;
    RezultatWykonaniaFunkcji = std::string(size_t(n < 0 ? 0 : n), 'x');
  } else if (nazwa == "Blad") {
    // Sets only the error text, from a string first parameter or a default, and never the result.
    OpisBleduWywolaniaFunkcji = IleParametrow() > 0 && std::holds_alternative<std::string>(Parametry[0])
                                    ? std::get<std::string>(Parametry[0])
                                    : std::string("B\xB3\xB9" "d");
  } else if (nazwa == "Rzuc") {
    throw std::runtime_error("Awaria");
  } else if (nazwa == "Suma") {
    double sum = 0;
    for (const Wartosc &p : Parametry) {
      // Both reals and int32 values are added and other types are skipped, so 1.5 and 1 give the
      // real 2.5.
      if (const double *d = std::get_if<double>(&p)) sum += *d;
      if (const int32_t *i = std::get_if<int32_t>(&p)) sum += *i;
    }
    RezultatWykonaniaFunkcji = sum;
  } else if (nazwa == "Uchwyty") {
    RezultatWykonaniaFunkcji = std::to_string(ApplicationVXHandle) + "," + std::to_string(MainFormVXHandle);
  } else if (nazwa == "Polskie") {
    RezultatWykonaniaFunkcji = std::string("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \xA3\xA5\x8C\x8F\xAF");
  } else if (nazwa == "Dziennik") {
    RezultatWykonaniaFunkcji = gDziennik;
  }
}

}  // namespace DefinicjeFunkcji
