// A run-time value of the algorithm language. Numbers and truth values live inline; a text
// lives on the heap and is shared by the copies of a value until one of them changes it, so
// a text moves through the nodes of an expression without being copied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quilo {

enum class VarType : uint8_t { Empty, Integer, Real, String, Boolean };

class Variant {
 public:
  Variant() noexcept {}
  Variant(const Variant &o) noexcept : type_(o.type_), u_(o.u_) {
    if (type_ == VarType::String) ++u_.s->refs;
  }
  Variant(Variant &&o) noexcept : type_(o.type_), u_(o.u_) { o.type_ = VarType::Empty; }
  Variant &operator=(const Variant &o) noexcept {
    if (this == &o) return *this;
    if (o.type_ == VarType::String) ++o.u_.s->refs;  // first: o may share this text
    Release();
    type_ = o.type_;
    u_ = o.u_;
    return *this;
  }
  Variant &operator=(Variant &&o) noexcept {
    if (this == &o) return *this;
    Release();
    type_ = o.type_;
    u_ = o.u_;
    o.type_ = VarType::Empty;
    return *this;
  }
  ~Variant() { Release(); }

  static Variant FromInt(int32_t v) { Variant r; r.type_ = VarType::Integer; r.u_.i = v; return r; }
  static Variant FromReal(double v) { Variant r; r.type_ = VarType::Real; r.u_.d = v; return r; }
  static Variant FromBool(bool v) { Variant r; r.type_ = VarType::Boolean; r.u_.b = v; return r; }
  static Variant FromText(std::string v) {
    Variant r;
    r.u_.s = new SharedText{std::move(v), 1};
    r.type_ = VarType::String;
    return r;
  }
  static Variant FromText(std::string_view v) { return FromText(std::string(v)); }
  static Variant FromText(const char *v) { return FromText(std::string(v)); }

  VarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsInt() const { return type_ == VarType::Integer; }
  bool IsReal() const { return type_ == VarType::Real; }
  bool IsText() const { return type_ == VarType::String; }
  bool IsBool() const { return type_ == VarType::Boolean; }

  // Raw payloads: valid only for the matching type (Text() is empty for any other).
  int32_t Int() const { return u_.i; }
  double Real() const { return u_.d; }
  bool Bool() const { return u_.b; }
  const std::string &Text() const { return type_ == VarType::String ? u_.s->text : NoText(); }

  void Clear() { Release(); type_ = VarType::Empty; }
  void SetInt(int32_t v) { Release(); type_ = VarType::Integer; u_.i = v; }
  void SetReal(double v) { Release(); type_ = VarType::Real; u_.d = v; }
  void SetBool(bool v) { Release(); type_ = VarType::Boolean; u_.b = v; }
  void SetText(std::string_view v) {
    if (type_ == VarType::String && u_.s->refs == 1) {
      u_.s->text.assign(v.data(), v.size());  // safe when v lies in the text itself
    } else {
      SharedText *t = new SharedText{std::string(v), 1};  // before Release: v may lie in the old text
      Release();
      u_.s = t;
      type_ = VarType::String;
    }
  }
  void SetText(std::string &&v) {
    if (type_ == VarType::String && u_.s->refs == 1) {
      u_.s->text = std::move(v);
    } else {
      SharedText *t = new SharedText{std::move(v), 1};
      Release();
      u_.s = t;
      type_ = VarType::String;
    }
  }
  void SetText(const std::string &v) { SetText(std::string_view(v)); }
  void SetText(const char *v) { SetText(std::string_view(v)); }

  // Copies a value when neither side holds a text; false, with nothing changed, otherwise.
  bool CopyPlain(const Variant &o) {
    if (type_ == VarType::String || o.type_ == VarType::String) return false;
    type_ = o.type_;
    u_ = o.u_;
    return true;
  }

  // Same type and same payload (not the language's equality, which converts).
  bool Identical(const Variant &o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
      case VarType::Empty: return true;
      case VarType::Integer: return u_.i == o.u_.i;
      case VarType::Real: return u_.d == o.u_.d;
      case VarType::Boolean: return u_.b == o.u_.b;
      case VarType::String: return u_.s == o.u_.s || u_.s->text == o.u_.s->text;
    }
    return false;
  }

 private:
  struct SharedText {
    std::string text;
    uint32_t refs;  // the values that hold it; the interpreter's values live on one thread
  };
  // 16 bytes: array cells hold one each, so only a text pays for a string.
  void Release() {
    if (type_ == VarType::String) {
      DropText(u_.s);
      type_ = VarType::Empty;
    }
  }
  // Out of line: inlined, g++ warns about the other union members it cannot rule out.
  [[gnu::noinline]] static void DropText(SharedText *s) {
    if (--s->refs == 0) delete s;
  }
  static const std::string &NoText() {
    static const std::string empty;
    return empty;
  }

  VarType type_ = VarType::Empty;
  union Payload {
    int32_t i;
    double d = 0;
    bool b;
    SharedText *s;
  } u_;
};

}  // namespace quilo
