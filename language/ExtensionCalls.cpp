/*
 * Each wrapper makes one call through the address ExtensionModuleEntry finds, cast to the function
 * type the interface gives that entry. When no address is found, the wrapper does nothing: text
 * wrappers return the empty text and DllWykonajFunkcje leaves the result as it was. The library
 * writes its output into fixed OutBuffer arrays sized by the interface constants, and the wrapper
 * copies that output up to its first zero. Arguments go out as text with a type name, and results
 * come back the same way and are read into a Variant by DllReadResult.
 */
#include "language/ExtensionCalls.h"

#include <cstring>

#include "language/ExtensionModules.h"
#include "language/text/NumberFormat.h"
#include "language/text/ValueText.h"

namespace quilo {
namespace {

// The address is cast to F without any check, so the library's export has to match the signature
// the interface gives F.
template <class F>
F Entry(uint32_t module, ExtensionEntry e) {
  return reinterpret_cast<F>(ExtensionModuleEntry(module, e));
}

// A buffer of the interface's size for one call, read back up to its forced last zero.
template <size_t N>
struct OutBuffer {
  char data[N];
  // The zero at the start makes Take return the empty text when the library writes nothing.
  OutBuffer() { data[0] = '\0'; }
  std::string Take() {
    // Writing a zero into the last byte bounds strnlen to N-1 characters, even when the library
    // filled all N bytes without a terminator.
    data[N - 1] = '\0';
    return std::string(data, strnlen(data, N));
  }
};

template <size_t N>
std::string TextCall(uint32_t module, ExtensionEntry e) {
  auto fn = Entry<VXTextOutProc>(module, e);
  if (!fn) return std::string();
  OutBuffer<N> buf;
  fn(buf.data);
  return buf.Take();
}

void VoidCall(uint32_t module, ExtensionEntry e) {
  if (auto fn = Entry<VXVoidProc>(module, e)) fn();
}

}  // namespace

std::string DllPobierzNazwe(uint32_t module) { return TextCall<bsNazwa>(module, ExtensionEntry::PobierzNazwe); }
std::string DllPobierzOpis(uint32_t module) { return TextCall<bsOpis>(module, ExtensionEntry::PobierzOpis); }
void DllInicjujRozszerzenie(uint32_t module) { VoidCall(module, ExtensionEntry::InicjujRozszerzenie); }
void DllZakonczRozszerzenie(uint32_t module) { VoidCall(module, ExtensionEntry::ZakonczRozszerzenie); }
void DllKompilujAlgorytm(uint32_t module) { VoidCall(module, ExtensionEntry::KompilujAlgorytm); }
void DllZakonczAlgorytm(uint32_t module) { VoidCall(module, ExtensionEntry::ZakonczAlgorytm); }
void DllWyczyscParametryFunkcji(uint32_t module) { VoidCall(module, ExtensionEntry::WyczyscParametryFunkcji); }

std::string DllPobierzPierwszaFunkcje(uint32_t module) {
  return TextCall<bsNazwa>(module, ExtensionEntry::PobierzPierwszaFunkcje);
}
std::string DllPobierzNastepnaFunkcje(uint32_t module) {
  return TextCall<bsNazwa>(module, ExtensionEntry::PobierzNastepnaFunkcje);
}
std::string DllPobierzOpisFunkcji(uint32_t module) {
  return TextCall<bsOpisFunkcji>(module, ExtensionEntry::PobierzOpisFunkcji);
}

void DllUstawUchwytAplikacji(uint32_t module, uint32_t handle) {
  if (auto fn = Entry<VXHandleProc>(module, ExtensionEntry::UstawUchwytAplikacji)) fn(handle);
}
void DllUstawUchwytOknaGlownego(uint32_t module, uint32_t handle) {
  if (auto fn = Entry<VXHandleProc>(module, ExtensionEntry::UstawUchwytOknaGlownego)) fn(handle);
}

const char *DllTypeName(const Variant &value) {
  switch (value.Type()) {
    case VarType::Real: return VX_TYPE_REAL;
    case VarType::Boolean: return VX_TYPE_BOOLEAN;
    case VarType::Integer: return VX_TYPE_INTEGER;
    case VarType::String: return VX_TYPE_STRING;
    case VarType::Empty: break;
  }
  return "";
}

std::string DllValueText(const Variant &value) {
  switch (value.Type()) {
    case VarType::Real: return FormatGeneral15(value.Real(), DllFormatSettings.DecimalSeparator);
    case VarType::Boolean: return value.Bool() ? "-1" : "0";
    case VarType::Integer: return std::to_string(value.Int());
    case VarType::String: return value.Text();
    case VarType::Empty: break;
  }
  return std::string();
}

void DllDodajParametrFunkcji(uint32_t module, const Variant &value) {
  if (value.IsEmpty()) return;
  auto fn = Entry<VXAddParameterProc>(module, ExtensionEntry::DodajParametrFunkcji);
  if (!fn) return;
  // A longer text is cut to its first mlWartosc bytes before it is sent; text at or under that
  // length goes out unchanged in the branch below.
  if (value.IsText() && value.Text().size() > size_t(mlWartosc)) {
    std::string cut = value.Text().substr(0, mlWartosc);
    fn(cut.c_str(), VX_TYPE_STRING);
    return;
  }
  if (value.IsText()) {
    fn(value.Text().c_str(), VX_TYPE_STRING);
    return;
  }
  // Real, Integer and Boolean values are sent as text with their own type name; for example, a
  // Boolean true goes out as "-1" with the name "boolean".
  std::string text = DllValueText(value);
  fn(text.c_str(), DllTypeName(value));
}

bool DllReadResult(std::string_view text, std::string_view typeName, Variant &out) {
  if (typeName == VX_TYPE_INTEGER) {
    auto v = ParseInt32Decimal(text);
    // When the text does not read, out keeps its old value and the caller decides what replaces
    // it.
    if (!v) return false;
    out.SetInt(*v);
  } else if (typeName == VX_TYPE_REAL) {
    auto v = ParseRealDot(text);
    if (!v) return false;
    out.SetReal(*v);
  } else if (typeName == VX_TYPE_BOOLEAN) {
    auto v = ParseTruthText(text);
    if (!v) return false;
    out.SetBool(*v);
  } else {
    out.SetText(text);
  }
  return true;
}

void DllWykonajFunkcje(uint32_t module, const std::string &name, std::string &errorText, Variant &result) {
  // errorText is cleared first, so it is empty when an entry point is missing and nothing is
  // called.
  errorText.clear();
  auto execute = Entry<VXExecuteProc>(module, ExtensionEntry::WykonajFunkcje);
  auto typeOf = Entry<VXTextOutProc>(module, ExtensionEntry::PobierzTypRezultatu);
  auto errorOf = Entry<VXTextOutProc>(module, ExtensionEntry::PobierzOpisBledu);
  if (!execute || !typeOf || !errorOf) return;

  OutBuffer<bsOpis> resultBuf;
  OutBuffer<bsTypRezultatu> typeBuf;
  OutBuffer<bsNazwa> errorBuf;
  // The type and error texts are requested only after the call, so they report on this execution.
  execute(name.c_str(), resultBuf.data);
  typeOf(typeBuf.data);
  errorOf(errorBuf.data);
  errorText = errorBuf.Take();

  const std::string text = resultBuf.Take();
  const std::string typeName = typeBuf.Take();
  // A result that does not read replaces any error text the library reported with
  // kBlednyTypRezultatu and sets the result to the empty text.
  if (!DllReadResult(text, typeName, result)) {
    errorText = kBlednyTypRezultatu;
    result.SetText("");
  }
}

}  // namespace quilo
