// A run-time value of the algorithm language. Numbers and truth values live inline;
// only a text owns memory (and short ones fit in the string's own buffer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quilo {

enum class VarType : uint8_t { Empty, Integer, Real, String, Boolean };

class Variant {
 public:
  Variant() = default;
  static Variant FromInt(int32_t v) { Variant r; r.type_ = VarType::Integer; r.i_ = v; return r; }
  static Variant FromReal(double v) { Variant r; r.type_ = VarType::Real; r.d_ = v; return r; }
  static Variant FromBool(bool v) { Variant r; r.type_ = VarType::Boolean; r.b_ = v; return r; }
  static Variant FromText(std::string v) { Variant r; r.type_ = VarType::String; r.s_ = std::move(v); return r; }
  static Variant FromText(std::string_view v) { return FromText(std::string(v)); }
  static Variant FromText(const char *v) { return FromText(std::string(v)); }

  VarType Type() const { return type_; }
  bool IsEmpty() const { return type_ == VarType::Empty; }
  bool IsInt() const { return type_ == VarType::Integer; }
  bool IsReal() const { return type_ == VarType::Real; }
  bool IsText() const { return type_ == VarType::String; }
  bool IsBool() const { return type_ == VarType::Boolean; }

  // Raw payloads: valid only for the matching type.
  int32_t Int() const { return i_; }
  double Real() const { return d_; }
  bool Bool() const { return b_; }
  const std::string &Text() const { return s_; }

  void Clear() { type_ = VarType::Empty; s_.clear(); }
  void SetInt(int32_t v) { type_ = VarType::Integer; i_ = v; s_.clear(); }
  void SetReal(double v) { type_ = VarType::Real; d_ = v; s_.clear(); }
  void SetBool(bool v) { type_ = VarType::Boolean; b_ = v; s_.clear(); }
  void SetText(std::string_view v) { type_ = VarType::String; s_.assign(v.data(), v.size()); }

  // Same type and same payload (not the language's equality, which converts).
  bool Identical(const Variant &o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
      case VarType::Empty: return true;
      case VarType::Integer: return i_ == o.i_;
      case VarType::Real: return d_ == o.d_;
      case VarType::Boolean: return b_ == o.b_;
      case VarType::String: return s_ == o.s_;
    }
    return false;
  }

 private:
  VarType type_ = VarType::Empty;
  union {
    int32_t i_;
    double d_ = 0;
    bool b_;
  };
  std::string s_;
};

}  // namespace quilo
