// VXGraph: chart windows that an algorithm fills point by point.
#include <QApplication>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <string>

#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"
#include "extensions/graph/LineChart.h"
#include "extensions/graph/UnitGraph.h"
#include "language/text/Cp1250.h"

using namespace FunkcjePomocniczeRozszerzen;
using vxgraph::TFormGraph;

namespace DefinicjeFunkcji {

const char *const NazwaRozszerzenia = "VX Graph";
// "Rozszerzenie umożliwia rysowanie prostych wykresów"
const char *const OpisRozszerzenie = "Rozszerzenie umo\xBFliwia rysowanie prostych wykres\xF3w";
const char *const WersjaRozszerzenia = "1.2.0.0";

namespace {

const TFunkcja kFunkcje[] = {
    {"UtworzWykres", "Funkcja tworzy okno zawieraj\xB9" "ce wykres"},
    // "Funkcja rysuje pojedyńczy punkt o współrzędnych (X,Y)"
    {"PunktXY", "Funkcja rysuje pojedy\xF1" "czy punkt o wsp\xF3\xB3rz\xEA" "dnych (X,Y)"},
    {"ZamknijWykres", "Funkcja zamyka okno z wykresem"},
};

// "Zła nazwa wykresu lub okno już nie istnieje!"
const char *const kZlaNazwa = "Z\xB3" "a nazwa wykresu lub okno ju\xBF nie istnieje!";
// "Błędna liczba parametrów. Wymagane dwa parametry(współrzędne X,Y)!"
const char *const kLiczbaParametrow =
    "B\xB3\xEA" "dna liczba parametr\xF3w. Wymagane dwa parametry(wsp\xF3\xB3rz\xEA" "dne X,Y)!";
const char *const kBrakOkna = "Brak zainicjowanego okna wykresu";
const char *const kNiepoprawneParametry = "Niepoprawne parametry dla funkcji";
// Only where the host has no window system (the headless runner).
// "Wykresy wymagają okien, a program działa bez systemu okien."
const char *const kBrakSystemuOkien =
    "Wykresy wymagaj\xB9 okien, a program dzia\xB3" "a bez systemu okien.";

const char *const kTytul = "VX Graph - ";

TFormGraph *AktualnyWykres = nullptr;

bool MamyAplikacje() {
  auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

std::string WielkieLitery(std::string s) {
  for (char &c : s) c = quilo::UpperCp1250(c);
  return s;
}

const std::string *Tekst(const Wartosc &v) { return std::get_if<std::string>(&v); }

// The chart window titled "VX Graph - " + name (letter case ignored); the last one in creation
// order when several match, none for a window waiting to be freed.
TFormGraph *ZnajdzWykres(const std::string &nazwa) {
  const std::string szukany = WielkieLitery(kTytul + nazwa);
  TFormGraph *found = nullptr;
  for (TFormGraph *w : vxgraph::ChartWindows())
    if (!w->Closing() && WielkieLitery(w->Caption()) == szukany) found = w;
  return found;
}

void ZwolnijWykres(TFormGraph *w) {
  if (AktualnyWykres == w) AktualnyWykres = nullptr;
  delete w;
}

void UtworzWykres() {
  if (!MamyAplikacje()) {
    AktualnyWykres = nullptr;
    OpisBleduWywolaniaFunkcji = kBrakSystemuOkien;
    return;
  }
  try {
    const int n = IleParametrow();
    TFormGraph *found = nullptr;
    if (n == 1) {
      const std::string *nazwa = Tekst(Parametry[0]);
      if (!nazwa) throw std::invalid_argument("name");  // joining the title needs a text
      found = ZnajdzWykres(*nazwa);
      if (found) {
        AktualnyWykres = found;
        found->Chart->ClearSeries();
      }
    }
    if (!found) AktualnyWykres = new TFormGraph();
    AktualnyWykres->show();
    if (n == 1)
      if (const std::string *nazwa = Tekst(Parametry[0])) AktualnyWykres->SetCaption(kTytul + *nazwa);
  } catch (...) {
    AktualnyWykres = nullptr;
  }
}

void PunktXY() {
  const int n = IleParametrow();
  if (n == 3 && Tekst(Parametry[0])) {
    TFormGraph *w = ZnajdzWykres(*Tekst(Parametry[0]));
    if (!w) {
      OpisBleduWywolaniaFunkcji = kZlaNazwa;
      return;
    }
    AktualnyWykres = w;
  } else if (n != 2) {
    OpisBleduWywolaniaFunkcji = kLiczbaParametrow;
    return;
  }
  if (!AktualnyWykres) {
    OpisBleduWywolaniaFunkcji = kBrakOkna;
    return;
  }
  double x = 0, y = 0;
  if (!Liczba(Parametry[size_t(n - 2)], x, true) || !Liczba(Parametry[size_t(n - 1)], y, true)) {
    OpisBleduWywolaniaFunkcji = kNiepoprawneParametry;
    return;
  }
  AktualnyWykres->Chart->AddPoint(x, y);
}

void ZamknijWykres() {
  if (!AktualnyWykres) {
    OpisBleduWywolaniaFunkcji = kBrakOkna;
    return;
  }
  if (IleParametrow() == 1)
    if (const std::string *nazwa = Tekst(Parametry[0]))
      if (TFormGraph *w = ZnajdzWykres(*nazwa)) AktualnyWykres = w;
  ZwolnijWykres(AktualnyWykres);
}

void PoZamknieciu(TFormGraph *w) {
  if (AktualnyWykres == w) AktualnyWykres = nullptr;
}

}  // namespace

const int IloscFunkcji = int(sizeof kFunkcje / sizeof kFunkcje[0]);
const TFunkcja *const ListaFunkcji = kFunkcje;

void InicjujRozszerzenie() {
  AktualnyWykres = nullptr;
  vxgraph::OnChartWindowClosed = PoZamknieciu;
}

void KompilujAlgorytm() { AktualnyWykres = nullptr; }

void ZakonczAlgorytm() { AktualnyWykres = nullptr; }

void ZakonczRozszerzenie() {
  // Synchronously, the last created first: once the library is released no window may be left
  // whose code is gone (windows closed by their close box and still waiting are freed too).
  while (!vxgraph::ChartWindows().empty()) delete vxgraph::ChartWindows().back();
  AktualnyWykres = nullptr;
}

void WykonajFunkcje(const std::string &nazwa) {
  if (nazwa == "UtworzWykres") UtworzWykres();
  else if (nazwa == "PunktXY") PunktXY();
  else if (nazwa == "ZamknijWykres") ZamknijWykres();
}

}  // namespace DefinicjeFunkcji
