// The exported entry points of every extension library. Each one copies with a bound and
// catches everything: no exception may cross into Quilo.
#include "abi/VXExtension.h"

#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"

using namespace FunkcjePomocniczeRozszerzen;

namespace {

// Quilo passes no size; these are the most characters each buffer takes besides the zero.
constexpr size_t kNazwaMax = bsNazwa - 1;
constexpr size_t kOpisMax = bsOpis - 1;
constexpr size_t kTypMax = bsTypRezultatu - 1;

// "Błąd typu po stronie rozszerzenia!"
constexpr const char *kBladTypu = "B\xB3\xB9" "d typu po stronie rozszerzenia!";
// "Nieznany błąd po stronie rozszerzenia!"
constexpr const char *kNieznanyBlad = "Nieznany b\xB3\xB9" "d po stronie rozszerzenia!";

void Kopiuj(char *out, std::string_view text, size_t limit) {
  if (!out) return;
  if (text.size() > limit) text = text.substr(0, limit);
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
}

void Kopiuj(char *out, const char *text, size_t limit) { Kopiuj(out, std::string_view(text ? text : ""), limit); }

void Pusty(char *out) {
  if (out) out[0] = '\0';
}

std::string_view Obciete(const char *text, size_t limit) {
  std::string_view s(text ? text : "");
  return s.size() > limit ? s.substr(0, limit) : s;
}

void ZapiszNazweFunkcji(char *name) {
  if (NumerKolejnejFunkcji >= 1 && NumerKolejnejFunkcji <= DefinicjeFunkcji::IloscFunkcji &&
      DefinicjeFunkcji::ListaFunkcji) {
    Kopiuj(name, DefinicjeFunkcji::ListaFunkcji[NumerKolejnejFunkcji - 1].Nazwa, mlNazwaFunkcji);
    ++NumerKolejnejFunkcji;
  } else {
    Pusty(name);
  }
}

}  // namespace

extern "C" {

VX_EXPORT void PobierzNazwe(char *name) {
  try { Kopiuj(name, DefinicjeFunkcji::NazwaRozszerzenia, kNazwaMax); } catch (...) { Pusty(name); }
}

VX_EXPORT void PobierzOpis(char *description) {
  try { Kopiuj(description, DefinicjeFunkcji::OpisRozszerzenie, kOpisMax); } catch (...) { Pusty(description); }
}

VX_EXPORT void PobierzWersje(char *version) {
  try { Kopiuj(version, DefinicjeFunkcji::WersjaRozszerzenia, kNazwaMax); } catch (...) { Pusty(version); }
}

VX_EXPORT void InicjujRozszerzenie(void) {
  try { DefinicjeFunkcji::InicjujRozszerzenie(); } catch (...) {}
}

VX_EXPORT void ZakonczRozszerzenie(void) {
  try { DefinicjeFunkcji::ZakonczRozszerzenie(); } catch (...) {}
}

VX_EXPORT void KompilujAlgorytm(void) {
  try { DefinicjeFunkcji::KompilujAlgorytm(); } catch (...) {}
}

VX_EXPORT void ZakonczAlgorytm(void) {
  try { DefinicjeFunkcji::ZakonczAlgorytm(); } catch (...) {}
}

VX_EXPORT void WyczyscParametryFunkcji(void) {
  try { Parametry.clear(); } catch (...) {}
}

VX_EXPORT void DodajParametrFunkcji(const char *value, const char *typeName) {
  try {
    Parametry.push_back(WartoscZTekstu(value ? value : "", Obciete(typeName, 255)));
  } catch (...) {
  }
}

VX_EXPORT void WykonajFunkcje(const char *name, char *result) {
  try {
    OpisBleduWywolaniaFunkcji.clear();
    // A call that succeeds without setting a result gives the previous one again, but a failed
    // call must not: Quilo reads the type name before the error text, and a stale number type
    // with the emptied text would turn the library's message into a type error. The dispatcher
    // still sees the previous result while it runs.
    const Wartosc poprzedni = RezultatWykonaniaFunkcji;
    try {
      DefinicjeFunkcji::WykonajFunkcje(std::string(Obciete(name, mlNazwaFunkcji)));
    } catch (const std::exception &e) {
      RezultatWykonaniaFunkcji = std::monostate();
      OpisBleduWywolaniaFunkcji = e.what();
      if (OpisBleduWywolaniaFunkcji.empty()) OpisBleduWywolaniaFunkcji = kNieznanyBlad;
      Pusty(result);
      return;
    } catch (...) {
      RezultatWykonaniaFunkcji = std::monostate();
      OpisBleduWywolaniaFunkcji = kNieznanyBlad;
      Pusty(result);
      return;
    }
    if (!OpisBleduWywolaniaFunkcji.empty() && RezultatWykonaniaFunkcji == poprzedni)
      RezultatWykonaniaFunkcji = std::monostate();
    std::string text;
    if (!TekstWartosci(RezultatWykonaniaFunkcji, text)) {
      text.clear();
      OpisBleduWywolaniaFunkcji = kBladTypu;
    }
    Kopiuj(result, text, mlWartosc);
  } catch (...) {
    Pusty(result);
    try {
      RezultatWykonaniaFunkcji = std::monostate();
      OpisBleduWywolaniaFunkcji = kNieznanyBlad;
    } catch (...) {
    }
  }
}

VX_EXPORT void PobierzOpisBledu(char *error) {
  // The error text is a 255-character text; at most mlOpis of it would be passed on anyway.
  try { Kopiuj(error, OpisBleduWywolaniaFunkcji, mlOpisBledu); } catch (...) { Pusty(error); }
}

VX_EXPORT void PobierzTypRezultatu(char *typeName) {
  try { Kopiuj(typeName, TypWartosci(RezultatWykonaniaFunkcji), kTypMax); } catch (...) { Pusty(typeName); }
}

VX_EXPORT void PobierzPierwszaFunkcje(char *name) {
  try {
    NumerKolejnejFunkcji = 1;
    ZapiszNazweFunkcji(name);
  } catch (...) {
    Pusty(name);
  }
}

VX_EXPORT void PobierzNastepnaFunkcje(char *name) {
  try { ZapiszNazweFunkcji(name); } catch (...) { Pusty(name); }
}

VX_EXPORT void PobierzOpisFunkcji(char *description) {
  try {
    int row = NumerKolejnejFunkcji - 1;
    if (row >= 1 && row <= DefinicjeFunkcji::IloscFunkcji && DefinicjeFunkcji::ListaFunkcji)
      Kopiuj(description, DefinicjeFunkcji::ListaFunkcji[row - 1].Opis, mlOpis);
    else
      Pusty(description);
  } catch (...) {
    Pusty(description);
  }
}

VX_EXPORT void UstawUchwytAplikacji(uint32_t handle) { ApplicationVXHandle = handle; }

VX_EXPORT void UstawUchwytOknaGlownego(uint32_t handle) { MainFormVXHandle = handle; }

}  // extern "C"
