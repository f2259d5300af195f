// A framework-built library that writes what happens to it into the file named by
// QUILO_PROBE_LOG, one line each: "<tag> load", "<tag> start" (InicjujRozszerzenie), "<tag> end"
// (ZakonczRozszerzenie) and "<tag> unload". Built twice, with the tags A and B.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"

using namespace FunkcjePomocniczeRozszerzen;

namespace {

void Log(const char *what) {
  if (const char *path = std::getenv("QUILO_PROBE_LOG")) {
    if (std::FILE *f = std::fopen(path, "a")) {
      std::fprintf(f, "%s %s\n", PROBE_TAG, what);
      std::fclose(f);
    }
  }
}

struct LoadProbe {
  LoadProbe() { Log("load"); }
  ~LoadProbe() { Log("unload"); }
} gLoadProbe;

}  // namespace

namespace DefinicjeFunkcji {

const char *const NazwaRozszerzenia = "Probe " PROBE_TAG;
// "Próbna biblioteka <tag>" and a second line.
const char *const OpisRozszerzenie = "Pr\xF3" "bna biblioteka " PROBE_TAG "\r\nDruga linia";
const char *const WersjaRozszerzenia = "1.0.0.0";

namespace {

const TFunkcja kFunkcje[] = {
    {"Sonda" PROBE_TAG, "Zwraca znacznik biblioteki"},
    {"Podwoj" PROBE_TAG, "Podwaja liczb\xEA"},
};

}  // namespace

const int IloscFunkcji = int(sizeof kFunkcje / sizeof kFunkcje[0]);
const TFunkcja *const ListaFunkcji = kFunkcje;

void InicjujRozszerzenie() { Log("start"); }
void ZakonczRozszerzenie() { Log("end"); }
void KompilujAlgorytm() {}
void ZakonczAlgorytm() {}

void WykonajFunkcje(const std::string &nazwa) {
  if (nazwa == "Sonda" PROBE_TAG) {
    RezultatWykonaniaFunkcji = std::string(PROBE_TAG);
  } else if (nazwa == "Podwoj" PROBE_TAG && IleParametrow() == 1) {
    if (const int32_t *i = std::get_if<int32_t>(&Parametry[0])) RezultatWykonaniaFunkcji = *i * 2;
  }
}

}  // namespace DefinicjeFunkcji
