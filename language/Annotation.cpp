// Literals, variables, increment marks and function names of compiled trees.
#include <utility>

#include "language/DecimalSeparator.h"
#include "language/ExtensionCalls.h"
#include "language/KompilatorVX.h"
#include "language/LanguageTables.h"
#include "language/RunErrors.h"
#include "language/ValueRules.h"
#include "language/text/Cp1250.h"

namespace quilo {

namespace {

// A library that never ends its list of names must not hang the compiler.
constexpr int kMaxExtensionFunctions = 65536;

// Maps the four increment and decrement operators to the codes 1 to 4, which are stored in the
// node's IncDec. Any other operator gives 0.
uint8_t IncDecOf(TokenOp op) {
  switch (op) {
    case TokenOp::PostDec: return 1;
    case TokenOp::PreDec: return 2;
    case TokenOp::PostInc: return 3;
    case TokenOp::PreInc: return 4;
    default: return 0;
  }
}

// A null parent is not a structure. Left children are pushed without a parent, so they never count
// as being inside one.
bool IsStructure(const TwrTree *parent) { return parent && parent->Kind == nkStructure; }

}  // namespace

// Turns a token into a constant, or into an empty Variant when it is a name. A quoted token loses
// its first and last characters, and a lone quote gives empty text. Example: "12" gives an
// integer, ".5" becomes "0.5" and a real, "true" in any case gives a boolean, and "x1" gives an
// empty Variant.
Variant TKompilatorVX::ParseLiteral(const std::string &text) {
  if (text.empty()) return Variant();
  if (text[0] == '"' || text[0] == '\'') {
    if (text.size() < 2) return Variant::FromText(std::string());
    return Variant::FromText(text.substr(1, text.size() - 2));
  }
  bool signsAndDigits = true, realChars = true;
  size_t dots = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool digitOrSign = (c >= '0' && c <= '9') || c == '+' || c == '-';
    if (!digitOrSign) signsAndDigits = false;
    if (!digitOrSign && c != '.') realChars = false;
    // A dot in the last position is not counted, so "5." is not taken as a real and falls through
    // to a name.
    if (c == '.' && i + 1 < text.size()) ++dots;
  }
  if (signsAndDigits) {
    int32_t v;
    // Text made only of digits and signs that still fails to convert, such as "1-2", throws here.
    // AnnotateAll reports that as a syntax error.
    if (!TryTextToInt(text, v)) ThrowIntegerExpected();
    return Variant::FromInt(v);
  }
  if (realChars && dots == 1) {
    std::string t = text[0] == '.' ? "0" + text : text;
    // The separator is set to '.' before converting, to match the dot the token was checked for.
    SetDecimalSeparator('.');
    double d;
    if (!TryTextToReal(t, '.', d)) ThrowIntegerExpected();
    return Variant::FromReal(d);
  }
  if (SameTextAscii(text, "TRUE")) return Variant::FromBool(true);
  if (SameTextAscii(text, "FALSE")) return Variant::FromBool(false);
  return Variant();
}

void TKompilatorVX::AnnotateTree(TwrTree *root, TwrTree *rootParent) {
  ++VariableGeneration;  // variable numbers and literals may change under decoded commands
  // Pre-order (node, left, right) with an explicit stack: variables are numbered in that order.
  std::vector<std::pair<TwrTree *, TwrTree *>> stack;
  stack.emplace_back(root, rootParent);
  while (!stack.empty()) {
    auto [node, parent] = stack.back();
    stack.pop_back();
    if (!node) continue;
    node->IncDec = 0;
    if (node->Kind != nkFunction) node->VariableIndex = -1;  // a call keeps its resolved function
    bool structureParent = IsStructure(parent);
    // An array outside a structure declares the name held in its left child. That child is not
    // pushed below, so it is not annotated a second time.
    if (node->Kind == nkArray && !structureParent && node->Left()) {
      node->Left()->VariableIndex = DeclareVariable(node->Left()->Text.str());
    } else if (node->Kind == nkStatement && node->Op != TokenOp::Write && node->Op != TokenOp::Read) {
      node->VariableIndex = DeclareVariable(node->Target());
    } else if (node->Kind <= nkUnary && !node->Text.empty() && !structureParent) {
      const std::string text = node->Text.str();
      node->Value = ParseLiteral(text);
      // A token that is not a literal is declared as a variable. Declarations happen in pre-order,
      // so variable numbers follow reading order.
      if (node->Value.IsEmpty()) node->VariableIndex = DeclareVariable(text);
      node->IncDec = IncDecOf(node->Op);
    }
    // Right is pushed before left, so left is popped first. The parent is passed only to the right
    // child, which is the only place the structure test can match.
    stack.emplace_back(node->Right(), node);
    if (node->Kind != nkArray) stack.emplace_back(node->Left(), nullptr);
  }
}

// Starts from an empty variable table with automatic declaration on, and annotates each command in
// order. OnVariableChange is called with -1 once at the end, even after an error.
void TKompilatorVX::AnnotateAll() {
  AutoDeclare = true;
  ClearVariables();
  for (int32_t i = 0; i < CommandCount(); ++i) {
    AnnotatedCommand = i;
    try {
      AnnotateTree(Rozkazy[i].Tree(), nullptr);
    } catch (const ERunTime &) {  // a literal that does not convert
      // The first failing command is recorded and execution is ended. The commands after it are
      // left unannotated.
      AddError("Syntax error. ", i);
      ZakonczWykonywanie();
      break;
    }
  }
  if (OnVariableChange) OnVariableChange(this, -1);
}

// For each function node, looks up the name held in the left child among the built-ins. It then
// compares the upper-cased code page 1250 name with each extension's names. A built-in match
// clears the stored name. An extension match stores the exact spelling, marks the extension used
// and sets FunctionId to the extension's index.
void TKompilatorVX::ResolveFunctions(TwrTree *root) {
  std::vector<TwrTree *> stack;
  stack.push_back(root);
  while (!stack.empty()) {
    TwrTree *node = stack.back();
    stack.pop_back();
    if (!node) continue;
    stack.push_back(node->Right());
    stack.push_back(node->Left());
    if (node->Kind != nkFunction) continue;
    const std::string name = node->Left() ? node->Left()->Text.str() : std::string();
    node->FunctionId = static_cast<int16_t>(FindBuiltInFunction(name));
    if (node->FunctionId != -1) node->SetFunctionName("");
    const std::string upperName = UpperCp1250(name);
    // The outer loop stops after the first extension that leaves FunctionId set. At most
    // kMaxExtensionIndex + 1 extensions are searched.
    for (size_t e = 0; e < Rozszerzenia.size() && e <= static_cast<size_t>(kMaxExtensionIndex); ++e) {
      TPlugInEntry &ext = Rozszerzenia[e];
      std::string fn = DllPobierzPierwszaFunkcje(ext.Handle);
      for (int n = 0; !fn.empty() && n < kMaxExtensionFunctions; ++n) {
        if (UpperCp1250(fn) == upperName) {
          node->FunctionId = static_cast<int16_t>(e);
          node->SetFunctionName(fn);
          ext.Used = 1;
          break;
        }
        fn = DllPobierzNastepnaFunkcje(ext.Handle);
      }
      if (node->FunctionId != -1) break;
    }
    // The error is filed under ProgramCounter, which ResolveAll sets to the current command.
    if (node->FunctionId == -1) AddError("Unknown function name:" + name, ProgramCounter);
  }
}

void TKompilatorVX::ResolveAll() {
  for (int32_t i = 0; i < CommandCount(); ++i) {
    ProgramCounter = i;
    ResolveFunctions(Rozkazy[i].Tree());
  }
}

}  // namespace quilo
