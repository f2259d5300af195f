// A run-time value of the algorithm language. Numbers and truth values live inline; a text
// lives on the heap and is shared by the copies of a value until one of them changes it, so
// a text moves through the nodes of an expression without being copied.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quilo {

enum class VarType : uint8_t { Empty, Integer, Real, String, Boolean };

// Eight bytes, so that an array cell is no larger: a real is its own bit pattern; every other
// kind is a negative quiet NaN whose top 16 bits name the kind and whose low 48 bits hold the
// integer, the truth value or the text's address (user-space addresses fit in 48 bits). A real
// NaN in that range is stored as the plain negative NaN, which nothing tells apart from it.
namespace variant_bits {
constexpr uint64_t kFirstTag = 0xFFF9;
constexpr uint64_t TagHigh(VarType t) { return kFirstTag + static_cast<uint64_t>(t); }
constexpr uint64_t Tag(VarType t) { return TagHigh(t) << 48; }
constexpr uint64_t kPayload = (uint64_t{1} << 48) - 1;
constexpr uint64_t kPlainNegativeNaN = 0xFFF8'0000'0000'0000;
// The cells' own mark for a cell with children; never a value.
constexpr uint64_t kCellTag = uint64_t{0xFFFE} << 48;
static_assert(TagHigh(VarType::Boolean) < 0xFFFE);
}  // namespace variant_bits

class Variant {
 public:
  Variant() noexcept {}
  Variant(const Variant &o) noexcept : bits_(o.bits_) {
    if (IsText()) ++Shared()->refs;
  }
  Variant(Variant &&o) noexcept : bits_(o.bits_) { o.bits_ = kEmpty; }
  Variant &operator=(const Variant &o) noexcept {
    if (this == &o) return *this;
    if (o.IsText()) ++o.Shared()->refs;  // first: o may share this text
    Release();
    bits_ = o.bits_;
    return *this;
  }
  Variant &operator=(Variant &&o) noexcept {
    if (this == &o) return *this;
    Release();
    bits_ = o.bits_;
    o.bits_ = kEmpty;
    return *this;
  }
  ~Variant() { Release(); }

  static Variant FromInt(int32_t v) { Variant r; r.bits_ = IntBits(v); return r; }
  static Variant FromReal(double v) { Variant r; r.bits_ = RealBits(v); return r; }
  static Variant FromBool(bool v) { Variant r; r.bits_ = Tag(VarType::Boolean) | (v ? 1u : 0u); return r; }
  static Variant FromText(std::string v) {
    Variant r;
    r.bits_ = TextBits(new SharedText{std::move(v), 1});
    return r;
  }
  static Variant FromText(std::string_view v) { return FromText(std::string(v)); }
  static Variant FromText(const char *v) { return FromText(std::string(v)); }

  VarType Type() const {
    const uint64_t high = bits_ >> 48;
    return high < kFirstTag ? VarType::Real : static_cast<VarType>(high - kFirstTag);
  }
  bool IsEmpty() const { return bits_ == kEmpty; }
  bool IsInt() const { return (bits_ >> 48) == TagHigh(VarType::Integer); }
  bool IsReal() const { return (bits_ >> 48) < kFirstTag; }
  bool IsText() const { return (bits_ >> 48) == TagHigh(VarType::String); }
  bool IsBool() const { return (bits_ >> 48) == TagHigh(VarType::Boolean); }

  // Raw payloads: valid only for the matching type (Text() is empty for any other).
  int32_t Int() const { return static_cast<int32_t>(static_cast<uint32_t>(bits_)); }
  double Real() const { return std::bit_cast<double>(bits_); }
  bool Bool() const { return (bits_ & 1) != 0; }
  const std::string &Text() const { return IsText() ? Shared()->text : NoText(); }

  void Clear() { Release(); bits_ = kEmpty; }
  [[gnu::always_inline]] void SetInt(int32_t v) { Release(); bits_ = IntBits(v); }
  [[gnu::always_inline]] void SetReal(double v) { Release(); bits_ = RealBits(v); }
  [[gnu::always_inline]] void SetBool(bool v) { Release(); bits_ = Tag(VarType::Boolean) | (v ? 1u : 0u); }
  void SetText(std::string_view v) {
    if (IsText() && Shared()->refs == 1) {
      Shared()->text.assign(v.data(), v.size());  // safe when v lies in the text itself
    } else {
      SharedText *t = new SharedText{std::string(v), 1};  // before Release: v may lie in the old text
      Release();
      bits_ = TextBits(t);
    }
  }
  void SetText(std::string &&v) {
    if (IsText() && Shared()->refs == 1) {
      Shared()->text = std::move(v);
    } else {
      SharedText *t = new SharedText{std::move(v), 1};
      Release();
      bits_ = TextBits(t);
    }
  }
  void SetText(const std::string &v) { SetText(std::string_view(v)); }
  void SetText(const char *v) { SetText(std::string_view(v)); }

  // Copies a value when neither side holds a text; false, with nothing changed, otherwise.
  bool CopyPlain(const Variant &o) {
    if (IsText() || o.IsText()) return false;
    bits_ = o.bits_;
    return true;
  }

  // Same type and same payload (not the language's equality, which converts).
  bool Identical(const Variant &o) const {
    if (IsReal()) return o.IsReal() && Real() == o.Real();
    if (bits_ == o.bits_) return true;
    return IsText() && o.IsText() && Shared()->text == o.Shared()->text;
  }

 private:
  friend class TInstancjaZmiennej;

  struct SharedText {
    std::string text;
    uint32_t refs;  // the values that hold it; the interpreter's values live on one thread
  };

  static constexpr uint64_t kFirstTag = variant_bits::kFirstTag;
  static constexpr uint64_t TagHigh(VarType t) { return variant_bits::TagHigh(t); }
  static constexpr uint64_t Tag(VarType t) { return variant_bits::Tag(t); }
  static constexpr uint64_t kEmpty = variant_bits::Tag(VarType::Empty);
  static constexpr uint64_t kPayload = variant_bits::kPayload;
  static constexpr uint64_t kCellTag = variant_bits::kCellTag;

  static uint64_t IntBits(int32_t v) { return Tag(VarType::Integer) | static_cast<uint32_t>(v); }
  static uint64_t RealBits(double v) {
    const uint64_t b = std::bit_cast<uint64_t>(v);
    return (b >> 48) < kFirstTag ? b : variant_bits::kPlainNegativeNaN;
  }
  static uint64_t TextBits(SharedText *t) {
    return Tag(VarType::String) | (reinterpret_cast<uintptr_t>(t) & kPayload);
  }
  SharedText *Shared() const { return reinterpret_cast<SharedText *>(static_cast<uintptr_t>(bits_ & kPayload)); }

  [[gnu::always_inline]] void Release() {
    if (IsText()) {
      DropText(Shared());
      bits_ = kEmpty;
    }
  }
  [[gnu::noinline]] static void DropText(SharedText *s) {
    if (--s->refs == 0) delete s;
  }
  static const std::string &NoText() {
    static const std::string empty;
    return empty;
  }

  uint64_t bits_ = kEmpty;
};

static_assert(sizeof(Variant) == 8);

}  // namespace quilo
