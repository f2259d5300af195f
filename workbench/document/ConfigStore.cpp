/*
 * Stores named configuration values in a binary file and converts them between types. Each entry
 * holds an uppercased name, one tagged value and a list of extra tagged values. ReadTaggedValue
 * and WriteTaggedValue handle one value each, keeping reals in the 80-bit extended layout through
 * EncodeExtended80 and DecodeExtended80. Lookups go through IndexOf, and the typed Read functions
 * pass found values and defaults alike through the ConfigValueTo conversions, which throw
 * TConfigValueError on values they cannot convert. LoadFromBytes parses the whole buffer before
 * storing the entries.
 */
#include "workbench/document/ConfigStore.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>

#include "language/text/Cp1250.h"
#include "language/text/NumberFormat.h"
#include "workbench/document/FileBytes.h"

namespace quilo {

// Widens a double to the 80-bit layout: a 64-bit mantissa with an explicit integer bit, then a
// 15-bit exponent and the sign, all little-endian in 10 bytes; 1.0 gives mantissa 1<<63 and
// exponent 0x3FFF.
std::array<uint8_t, 10> EncodeExtended80(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint16_t sign = (bits >> 63) ? 0x8000 : 0;
  const int exp = int((bits >> 52) & 0x7FF);
  const uint64_t frac = bits & ((uint64_t(1) << 52) - 1);
  uint64_t mant = 0;
  int e = 0;  // biased extended exponent
  // Infinity and NaN keep the all-ones exponent, with the fraction moved under the integer bit.
  if (exp == 0x7FF) {
    e = 0x7FFF;
    mant = (uint64_t(1) << 63) | (frac << 11);
  } else if (exp == 0) {
    if (frac != 0) {  // a subnormal double is a normal extended
      // Normalising moves the leading fraction bit to bit 63; since frac < 2^52 the shift is at
      // least 12, and frac * 2^-1074 becomes 2^(-1011 - shift) times 1.xxx.
      const int shift = std::countl_zero(frac);
      mant = frac << shift;
      e = -1011 - shift + 16383;
    }
  } else {
    mant = (uint64_t(1) << 63) | (frac << 11);
    // Rebiases the exponent from 1023 to 16383; the 52 fraction bits sit just under the integer
    // bit.
    e = exp - 1023 + 16383;
  }
  std::array<uint8_t, 10> out{};
  for (int i = 0; i < 8; ++i) out[i] = uint8_t(mant >> (8 * i));
  const uint16_t se = uint16_t(sign | e);
  out[8] = uint8_t(se);
  out[9] = uint8_t(se >> 8);
  return out;
}

// Narrows an 80-bit extended value to a double, rounding to nearest with ties to even, and gives
// infinity or zero when the exponent leaves the double's range.
double DecodeExtended80(const std::array<uint8_t, 10> &b) {
  uint64_t mant = 0;
  for (int i = 0; i < 8; ++i) mant |= uint64_t(b[i]) << (8 * i);
  const uint16_t se = uint16_t(b[8] | (b[9] << 8));
  const uint64_t sign = uint64_t(se >> 15) << 63;
  const int e = se & 0x7FFF;
  constexpr uint64_t kFracMask = (uint64_t(1) << 52) - 1;
  constexpr uint64_t kInf = uint64_t(0x7FF) << 52;
  if (e == 0x7FFF) {
    const uint64_t payload = (mant << 1) >> 12;  // below the integer bit
    if ((mant << 1) == 0) return std::bit_cast<double>(sign | kInf);
    // A NaN whose payload lies only in the low 11 bits would lose it and read as infinity, so the
    // quiet bit is set instead.
    return std::bit_cast<double>(sign | kInf | (payload ? payload : (uint64_t(1) << 51)));
  }
  if (mant == 0) return std::bit_cast<double>(sign);
  // Denormal and unnormal encodings carry their value as they stand.
  int unbiased = (e == 0 ? 1 : e) - 16383;
  const int shift = std::countl_zero(mant);
  mant <<= shift;
  unbiased -= shift;
  if (unbiased > 1023) return std::bit_cast<double>(sign | kInf);
  if (unbiased >= -1022) {
    uint64_t m = mant >> 11;
    const uint64_t rest = mant & 0x7FF;
    // The 11 dropped bits decide the rounding: above 0x400 rounds up, and exactly 0x400 rounds to
    // make m even.
    if (rest > 0x400 || (rest == 0x400 && (m & 1))) ++m;
    // Rounding all ones up reaches 2^53, one bit too many, so the mantissa is halved and the
    // exponent rises.
    if (m >> 53) {
      m >>= 1;
      ++unbiased;
      if (unbiased > 1023) return std::bit_cast<double>(sign | kInf);
    }
    return std::bit_cast<double>(sign | (uint64_t(unbiased + 1023) << 52) | (m & kFracMask));
  }
  // Subnormal result: the value is f * 2^-1074.
  const int s = -1011 - unbiased;  // >= 12
  // At unbiased -1023 the shift is 12; beyond 64, even the rounding bit is gone and the result is
  // signed zero.
  if (s > 64) return std::bit_cast<double>(sign);
  // A shift of exactly 64 is handled apart, because shifting a 64-bit value by 64 is undefined in
  // C++.
  uint64_t f = s == 64 ? 0 : mant >> s;
  const uint64_t rest = s == 64 ? mant : mant & ((uint64_t(1) << s) - 1);
  const uint64_t half = uint64_t(1) << (s - 1);
  if (rest > half || (rest == half && (f & 1))) ++f;
  return std::bit_cast<double>(sign | f);  // f may carry into the smallest normal, which is right
}

// Reads one tag and its payload; a short stream returns false, and Value is set only after its
// bytes have been read.
bool ReadTaggedValue(byteio::Reader &Stream, Variant &Value) {
  uint16_t tag;
  if (!Stream.U16(tag)) return false;
  switch (tag) {
    case kTagInteger: {
      int32_t v;
      if (!Stream.I32(v)) return false;
      Value = Variant::FromInt(v);
      return true;
    }
    case kTagBoolean: {
      uint8_t v;
      if (!Stream.U8(v)) return false;
      Value = Variant::FromBool(v != 0);
      return true;
    }
    case kTagExtended: {
      std::array<uint8_t, 10> raw;
      for (auto &c : raw)
        if (!Stream.U8(c)) return false;
      Value = Variant::FromReal(DecodeExtended80(raw));
      return true;
    }
    case kTagString: {
      uint32_t k;
      std::string text;
      if (!Stream.U32(k) || !Stream.Text(k, text)) return false;
      Value = Variant::FromText(std::move(text));
      return true;
    }
    // An unknown tag consumes only the tag and yields the integer 1.
    default:
      Value = Variant::FromInt(1);
      return true;
  }
}

bool WriteTaggedValue(byteio::Writer &Stream, const Variant &Value) {
  switch (Value.Type()) {
    case VarType::Real: {
      Stream.U16(kTagExtended);
      for (uint8_t c : EncodeExtended80(Value.Real())) Stream.U8(c);
      return true;
    }
    case VarType::Integer:
      Stream.U16(kTagInteger);
      Stream.I32(Value.Int());
      return true;
    case VarType::Boolean:
      // Booleans are written as integers, -1 for true, so they read back as Integer values.
      Stream.U16(kTagInteger);
      Stream.I32(Value.Bool() ? -1 : 0);
      return true;
    case VarType::String:
      if (Value.Text().size() > std::numeric_limits<uint32_t>::max()) return false;
      Stream.U16(kTagString);
      Stream.U32(static_cast<uint32_t>(Value.Text().size()));
      Stream.Bytes(Value.Text());
      return true;
    case VarType::Empty:
      break;
  }
  Stream.U16(kTagOther);
  return true;
}

void TConfig::Clear() {
  for (TVariable &v : Variables) v.Values.clear();
  Variables.clear();
}

// Names are stored uppercased, so uppercasing the query makes the linear search ignore case; the
// first match wins.
int TConfig::IndexOf(std::string_view Name) const {
  const std::string upper = UpperCp1250(Name);
  for (size_t i = 0; i < Variables.size(); ++i)
    if (Variables[i].Name == upper) return static_cast<int>(i);
  return -1;
}

void TConfig::SetValue(std::string_view Name, const Variant &Value) {
  const int i = IndexOf(Name);
  if (i >= 0) {
    Variables[static_cast<size_t>(i)].Value = Value;
    return;
  }
  // A new name starts with an empty list of extra values, while an existing one keeps its list.
  Variables.push_back(TVariable{UpperCp1250(Name), Value, {}});
}

Variant TConfig::GetValue(std::string_view Name, const Variant &Default) const {
  const int i = IndexOf(Name);
  return i >= 0 ? Variables[static_cast<size_t>(i)].Value : Default;
}

namespace {

// Accepts an optional sign and decimal digits with spaces around them: " 42 " gives 42, while "4
// 2" fails because text remains after the trailing spaces.
bool ParseInteger(const std::string &text, int64_t &out) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size()) return false;
  int64_t value = 0;
  for (; i < text.size() && text[i] != ' '; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    // Stopping past 2^32 keeps the int64 from overflowing; callers check the int32 range
    // themselves.
    if (value > int64_t(1) << 32) return false;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return false;
  out = negative ? -value : value;
  return true;
}

}  // namespace

bool ConfigValueToBool(const Variant &v) {
  switch (v.Type()) {
    case VarType::Empty: return false;
    case VarType::Boolean: return v.Bool();
    case VarType::Integer: return v.Int() != 0;
    case VarType::Real: return v.Real() != 0;
    case VarType::String: {
      if (SameTextAscii(v.Text(), "true")) return true;
      if (SameTextAscii(v.Text(), "false")) return false;
      int64_t n;
      if (ParseInteger(v.Text(), n)) return n != 0;
      throw TConfigValueError();
    }
  }
  throw TConfigValueError();
}

int32_t ConfigValueToInt(const Variant &v) {
  switch (v.Type()) {
    case VarType::Empty: return 0;
    case VarType::Boolean: return v.Bool() ? -1 : 0;
    case VarType::Integer: return v.Int();
    case VarType::Real: {
      const double r = std::nearbyint(v.Real());  // halves to even
      // A NaN fails both comparisons and throws, just as an out-of-range value does.
      if (!(r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max()))
        throw TConfigValueError();
      return static_cast<int32_t>(r);
    }
    case VarType::String: {
      int64_t n;
      if (!ParseInteger(v.Text(), n) || n < std::numeric_limits<int32_t>::min() ||
          n > std::numeric_limits<int32_t>::max())
        throw TConfigValueError();
      return static_cast<int32_t>(n);
    }
  }
  throw TConfigValueError();
}

std::string ConfigValueToText(const Variant &v) {
  switch (v.Type()) {
    case VarType::Empty: return {};
    case VarType::Boolean: return v.Bool() ? "True" : "False";
    case VarType::Integer: return std::to_string(v.Int());
    case VarType::Real: return FormatGeneral15(v.Real(), '.');
    case VarType::String: return v.Text();
  }
  return {};
}

// The default goes through the same conversion as a stored value, so a stored text that does not
// parse throws rather than falling back to the default.
bool TConfig::ReadBool(std::string_view Name, bool Default) const {
  return ConfigValueToBool(GetValue(Name, Variant::FromBool(Default)));
}

int32_t TConfig::ReadInteger(std::string_view Name, int32_t Default) const {
  return ConfigValueToInt(GetValue(Name, Variant::FromInt(Default)));
}

std::string TConfig::ReadString(std::string_view Name, const std::string &Default) const {
  return ConfigValueToText(GetValue(Name, Variant::FromText(Default)));
}

bool TConfig::LoadFromFile() {
  std::error_code ec;
  // A missing file leaves the entries as they were; otherwise they are cleared before reading.
  if (!std::filesystem::exists(FileName, ec)) return false;
  Clear();
  std::vector<uint8_t> data;
  if (!ReadFileBytes(FileName, data, nullptr, kMaxConfigFileBytes)) return false;
  return LoadFromBytes(data);
}

bool TConfig::LoadFromBytes(std::span<const uint8_t> data) {
  Clear();
  byteio::Reader in(data);
  uint16_t n;
  if (!in.U16(n)) return false;
  // Each entry takes at least six bytes, so a count beyond that is a damaged file.
  if (size_t(n) * 6 > in.Remaining()) return false;
  std::vector<TVariable> entries(n);
  for (TVariable &e : entries) {
    uint16_t len, extra;
    if (!in.U16(len) || !in.Text(len, e.Name) || !ReadTaggedValue(in, e.Value) || !in.U16(extra))
      return false;
    if (size_t(extra) * 2 > in.Remaining()) return false;
    e.Values.resize(extra);
    for (Variant &v : e.Values)
      if (!ReadTaggedValue(in, v)) return false;
  }
  // Entries are parsed into a local vector, so a failure leaves Variables empty from Clear rather
  // than half filled.
  Variables = std::move(entries);
  return true;
}

bool TConfig::SaveToFile() {
  std::vector<uint8_t> bytes;
  byteio::Writer out(bytes);
  bool complete = false;
  [&] {
    // Every count and length is a 16-bit field; a larger one stops encoding and leaves complete
    // false.
    if (Variables.size() > 0xFFFF) return;
    out.U16(static_cast<uint16_t>(Variables.size()));
    for (const TVariable &e : Variables) {
      if (e.Name.size() > 0xFFFF) return;
      out.U16(static_cast<uint16_t>(e.Name.size()));
      out.Bytes(e.Name);
      if (!WriteTaggedValue(out, e.Value)) return;
      if (e.Values.size() > 0xFFFF) return;
      out.U16(static_cast<uint16_t>(e.Values.size()));
      for (const Variant &v : e.Values)
        if (!WriteTaggedValue(out, v)) return;
    }
    complete = true;
  }();
  // A crash or a full disk during the write must not leave a half file that the next start refuses.
  return ReplaceFileBytes(FileName, bytes) && complete;
}

}  // namespace quilo
