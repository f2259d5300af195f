/*
 * Holds the library's shared call state and converts values between the Wartosc variant and the
 * interface's texts and type names. Incoming parameters are built by WartoscZTekstu and read as
 * numbers by Liczba. Results go out through TekstWartosci and TypWartosci. ResetStanu puts every
 * global back to its initial value.
 */
#include "extensions/framework/FunkcjePomocniczeRozszerzen.h"

#include <string>

#include "language/text/NumberFormat.h"
#include "language/text/ValueText.h"

namespace FunkcjePomocniczeRozszerzen {

std::vector<Wartosc> Parametry;
Wartosc RezultatWykonaniaFunkcji;
std::string OpisBleduWywolaniaFunkcji;
uint32_t ApplicationVXHandle = 0;
uint32_t MainFormVXHandle = 0;
int NumerKolejnejFunkcji = 0;
const TFormatSettings gvFormatSetting{};

int IleParametrow() { return int(Parametry.size()); }

namespace {

// Overloaded merges the lambdas into one visitor, so std::visit runs the branch for whichever
// alternative the value holds; the deduction guide below lets it be built without naming the
// lambda types.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// Only a null gives false, with the text emptied, while an empty value succeeds with an empty
// text. True becomes "-1", matching the -1 that Liczba gives for a truth value.
bool TekstWartosci(const Wartosc &value, std::string &text) {
  return std::visit(
      Overloaded{
          [&](std::monostate) { text.clear(); return true; },
          [&](Null) { text.clear(); return false; },
          [&](int32_t v) { text = std::to_string(v); return true; },
          [&](int64_t v) { text = std::to_string(v); return true; },
          [&](float v) { text = quilo::FormatGeneral15(double(v), gvFormatSetting.DecimalSeparator); return true; },
          [&](double v) { text = quilo::FormatGeneral15(v, gvFormatSetting.DecimalSeparator); return true; },
          [&](bool v) { text = v ? "-1" : "0"; return true; },
          [&](const std::string &v) { text = v; return true; },
      },
      value);
}

const char *TypWartosci(const Wartosc &value) {
  return std::visit(Overloaded{
                        [](std::monostate) { return ""; },
                        [](Null) { return ""; },
                        [](int32_t) { return tpInteger; },
                        [](int64_t) { return tpInteger; },
                        [](float) { return tpReal; },
                        [](double) { return tpReal; },
                        [](bool) { return tpBoolean; },
                        [](const std::string &) { return tpString; },
                    },
                    value);
}

// A parse that fails returns an empty text rather than an error, so for example "abc" typed
// "integer" is stored as the text "". Any other type name keeps the text unchanged.
Wartosc WartoscZTekstu(std::string_view text, std::string_view typeName) {
  if (typeName == tpInteger) {
    if (auto v = quilo::ParseInt32Decimal(text)) return *v;
    return std::string();
  }
  if (typeName == tpReal) {
    if (auto v = quilo::ParseRealDot(text)) return *v;
    return std::string();
  }
  if (typeName == tpBoolean) {
    if (auto v = quilo::ParseTruthText(text)) return *v;
    return std::string();
  }
  return std::string(text);
}

bool Liczba(const Wartosc &value, double &out, bool zTekstu) {
  if (auto *i = std::get_if<int32_t>(&value)) { out = *i; return true; }
  if (auto *l = std::get_if<int64_t>(&value)) { out = double(*l); return true; }
  if (auto *f = std::get_if<float>(&value)) { out = *f; return true; }
  if (auto *d = std::get_if<double>(&value)) { out = *d; return true; }
  if (auto *b = std::get_if<bool>(&value)) { out = *b ? -1 : 0; return true; }
  // A text is read as a real only when zTekstu is set; a text that does not parse comes back from
  // WartoscZTekstu as a string, so the double check fails and the result is false.
  if (auto *s = std::get_if<std::string>(&value); s && zTekstu) {
    Wartosc r = WartoscZTekstu(*s, tpReal);
    if (auto *d = std::get_if<double>(&r)) { out = *d; return true; }
  }
  return false;
}

void ResetStanu() {
  Parametry.clear();
  // std::monostate is the never-assigned state, which TypWartosci reports as "".
  RezultatWykonaniaFunkcji = std::monostate();
  OpisBleduWywolaniaFunkcji.clear();
  ApplicationVXHandle = 0;
  MainFormVXHandle = 0;
  NumerKolejnejFunkcji = 0;
}

}  // namespace FunkcjePomocniczeRozszerzen
