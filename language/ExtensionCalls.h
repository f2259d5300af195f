// The only way Quilo calls into an extension library: one wrapper per entry point (all but
// PobierzWersje). Each takes the module id of a loaded library (language/ExtensionModules.h,
// the Handle of a TPlugInEntry); a missing entry point, a 0 id or the id of a released library
// makes the step do nothing and text wrappers return the empty text. Output is read with the
// buffer's size as bound and a forced terminating zero, so a library that forgets the zero
// cannot make Quilo read past the buffer.
//
// Calling an extension function from an algorithm (compiler and interpreter):
//
//   DllWyczyscParametryFunkcji(module);
//   for (const Variant &arg : args)           // left to right
//     DllDodajParametrFunkcji(module, arg);   // an Empty value is not sent
//   std::string error;
//   Variant result = ...;                     // left as it is when the library lacks an entry point
//   DllWykonajFunkcje(module, name, error, result);   // name in the library's own letter case
//   if (!error.empty()) -> run-time error with exactly that text; otherwise use result
//
// The result's type follows the type name the library reported: "integer" -> Integer, "real" ->
// Real, "boolean" -> Boolean, anything else -> String. A result that does not read as its type
// gives the error "Błędny typ rezultatu!" and the empty text as value.
//
// Function names: DllPobierzPierwszaFunkcje, then DllPobierzNastepnaFunkcje until the empty text
// (DllPobierzOpisFunkcji right after a name gives its description). Compile: DllKompilujAlgorytm
// for each library the algorithm calls; clearing the compiled algorithm: DllZakonczAlgorytm.
//
// All texts are code page 1250. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "abi/VXExtension.h"
#include "language/Variant.h"

namespace quilo {

// "." for every real crossing the boundary, whatever the locale or the program's own separator.
struct TDllFormatSettings {
  char DecimalSeparator = '.';
};
inline constexpr TDllFormatSettings DllFormatSettings{};

// "Błędny typ rezultatu!"
inline constexpr const char *kBlednyTypRezultatu = "B\xB3\xEA" "dny typ rezultatu!";

std::string DllPobierzNazwe(uint32_t module);
std::string DllPobierzOpis(uint32_t module);
void DllInicjujRozszerzenie(uint32_t module);
void DllZakonczRozszerzenie(uint32_t module);
void DllKompilujAlgorytm(uint32_t module);
void DllZakonczAlgorytm(uint32_t module);
void DllWyczyscParametryFunkcji(uint32_t module);
// Sends one argument with its type name ("real", "boolean", "integer", "string"); reals in the
// general 15-digit format with ".", truth values "-1"/"0"; the text cut to mlWartosc characters.
void DllDodajParametrFunkcji(uint32_t module, const Variant &value);
// errorText is always set (empty on success); result changes only when the three entry points
// WykonajFunkcje, PobierzTypRezultatu and PobierzOpisBledu are all present.
void DllWykonajFunkcje(uint32_t module, const std::string &name, std::string &errorText, Variant &result);
std::string DllPobierzPierwszaFunkcje(uint32_t module);
std::string DllPobierzNastepnaFunkcje(uint32_t module);
std::string DllPobierzOpisFunkcji(uint32_t module);
void DllUstawUchwytAplikacji(uint32_t module, uint32_t handle);
void DllUstawUchwytOknaGlownego(uint32_t module, uint32_t handle);

// The pieces of the two calls above, for callers that show or log what is sent.
// The type name a value is sent with ("" for Empty).
const char *DllTypeName(const Variant &value);
// The text a value is sent as, before the cut to mlWartosc.
std::string DllValueText(const Variant &value);
// A result text read by its type name; false when it does not read.
bool DllReadResult(std::string_view text, std::string_view typeName, Variant &out);

}  // namespace quilo
