// Library side of a Quilo extension, shared by every extension library (standard library only).
//
// An extension links the static framework library (quilo_add_extension does it) and supplies one
// unit of its own that defines everything declared in namespace DefinicjeFunkcji below. The
// framework exports the seventeen entry points of VXExtension.h, keeps the pending call's
// parameters, result and error text, converts them to and from the interface's texts and walks
// the function list. Texts are code page 1250 bytes (write non-ASCII letters as \x escapes).
//
// The dispatcher DefinicjeFunkcji::WykonajFunkcje(name) reads Parametry (IleParametrow() of them,
// index 0 first) and sets RezultatWykonaniaFunkcji and/or OpisBleduWywolaniaFunkcji. A result it
// does not set keeps the previous call's value, except when the call fails: after an exception,
// or an error text without a new result, the result is empty. An exception leaving it becomes the
// call's error text (its what() for std::exception); nothing leaves the library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "abi/VXExtension.h"

namespace FunkcjePomocniczeRozszerzen {

// A value that has no text form: a result set to it fails the call.
struct Null {
  bool operator==(const Null &) const = default;
};

// Empty (never assigned), null, integer, real, truth value or text; int64_t and float are the
// "other" integer and floating kinds and are treated as integers and reals.
using Wartosc = std::variant<std::monostate, Null, int32_t, int64_t, float, double, bool, std::string>;

inline constexpr const char *tpInteger = "integer";
inline constexpr const char *tpReal = "real";
inline constexpr const char *tpBoolean = "boolean";
inline constexpr const char *tpString = "string";
inline constexpr int lfNazwaFunkcji = 1;
inline constexpr int lfOpisFunkcji = 2;
inline constexpr const char *gcNowaLinia = "\r\n";
inline constexpr size_t mlOpisBledu = 255;  // what OpisBleduWywolaniaFunkcji keeps

// Number format of the library: "." as the decimal separator in both directions.
struct TFormatSettings {
  char DecimalSeparator = '.';
};

// Process-wide state, one set per library; not guarded (one caller thread).
extern std::vector<Wartosc> Parametry;
extern Wartosc RezultatWykonaniaFunkcji;
extern std::string OpisBleduWywolaniaFunkcji;
extern uint32_t ApplicationVXHandle;
extern uint32_t MainFormVXHandle;
extern int NumerKolejnejFunkcji;
extern const TFormatSettings gvFormatSetting;

int IleParametrow();

// The interface's conversions, also for dispatchers that want them.
// Text form of a value; false for a null (no text form). Not cut to any limit.
bool TekstWartosci(const Wartosc &value, std::string &text);
// "real", "boolean", "integer", "string" or "" (empty, null).
const char *TypWartosci(const Wartosc &value);
// A parameter from its text and type name (compared exactly); the empty text when it does not
// convert.
Wartosc WartoscZTekstu(std::string_view text, std::string_view typeName);
// A parameter as a real number: integers, reals and truth values (-1 or 0); with zTekstu also a
// text that reads as a real. False for any other value. (No default for zTekstu: an extension's
// own two-parameter Liczba stays unambiguous.)
bool Liczba(const Wartosc &value, double &out, bool zTekstu);

// Back to the state of a freshly loaded library (for tests that link the framework directly).
void ResetStanu();

}  // namespace FunkcjePomocniczeRozszerzen

// Supplied by each extension.
namespace DefinicjeFunkcji {

struct TFunkcja {
  const char *Nazwa;  // at most 255 characters, as WykonajFunkcje will receive it
  const char *Opis;   // at most 512 characters are passed on
};

extern const char *const NazwaRozszerzenia;
extern const char *const OpisRozszerzenie;
extern const char *const WersjaRozszerzenia;
extern const int IloscFunkcji;
// IloscFunkcji rows; row n of the list (n from 1) is ListaFunkcji[n - 1]; may be null when
// IloscFunkcji is 0.
extern const TFunkcja *const ListaFunkcji;

void InicjujRozszerzenie();
void ZakonczRozszerzenie();
void KompilujAlgorytm();
void ZakonczAlgorytm();
void WykonajFunkcje(const std::string &nazwa);

}  // namespace DefinicjeFunkcji
