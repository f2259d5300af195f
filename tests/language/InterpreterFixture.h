// A compiler object with hand-made commands: statements parsed and annotated as compilation
// does, then run one after another, without blocks or the run control.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "language/DecimalSeparator.h"
#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "language/ValueRules.h"

namespace quilo::testing_support {

// Numbers read and written with a dot during the test; the separator in force before comes back.
class DotSeparatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DecimalSeparator();
    SetDecimalSeparator('.');
  }
  void TearDown() override { SetDecimalSeparator(saved_); }

 private:
  char saved_ = '.';
};

class Interpreter : public DotSeparatorTest {
 protected:
  void TearDown() override {
    // The compiler outlives the test body; its destructor must not call into the body's locals.
    k.OnStateChange = nullptr;
    k.OnVariableChange = nullptr;
    k.OnStep = nullptr;
    k.OnInputOutput = nullptr;
    k.OnConversion = nullptr;
    DotSeparatorTest::TearDown();
  }

  // Statements separated by ";" become one command each, annotated and resolved.
  void Load(const std::vector<std::string> &statements, int32_t blockKind = 3) {
    k.Rozkazy.clear();
    k.CommandTexts.clear();
    k.Bledy.clear();
    k.ClearWarnings();
    for (const std::string &s : statements) {
      Trozkaz &c = k.Rozkazy.emplace_back(&k);
      k.SetCommandText(c, s);
      c.BlockKind = blockKind;
      c.BlockIndex = static_cast<int32_t>(k.Rozkazy.size()) - 1;
      c.Line = 1;
      TParseErrorInfo info;
      c.ParseStatement(s, info);
    }
    k.AnnotateAll();
    k.ResolveAll();
    k.ProgramCounter = 0;
  }

  // Runs every command in order; stops at the first that ends the run.
  void RunAll() {
    for (int32_t i = 0; i < k.CommandCount(); ++i) {
      k.ProgramCounter = i;
      k.Rozkazy[i].Execute();
      if (k.ProgramCounter != i) return;  // ended by an error
    }
  }

  void Run(const std::vector<std::string> &statements) {
    Load(statements);
    RunAll();
  }

  // The value of the last command's root after running everything.
  Variant Value(const std::vector<std::string> &statements) {
    Run(statements);
    Variant v;
    if (!k.Bledy.empty()) return v;  // a failed call would be made again
    Trozkaz &last = k.Rozkazy.back();
    last.EvaluateNode(last.Tree(), nullptr, v);
    return v;
  }

  std::string Var(const std::string &name) { return k.GetVariableText(k.FindVariable(name)); }
  // The texts of these variables, each checked on its own.
  void ExpectTexts(const std::vector<std::pair<std::string, std::string>> &expected) {
    for (const auto &[name, text] : expected) EXPECT_EQ(Var(name), text) << name;
  }

  std::string Errors() const {
    std::string s;
    for (const TBlad &e : k.Bledy) s += (s.empty() ? "" : "|") + e.Message;
    return s;
  }
  std::string Warnings() const {
    std::string s;
    for (const TOstrzezenie &w : k.Ostrzezenia) s += (s.empty() ? "" : "|") + w.Message;
    return s;
  }

  TKompilatorVX k;
};

inline std::string Describe(const Variant &v) {
  switch (v.Type()) {
    case VarType::Empty: return "empty";
    case VarType::Integer: return "int " + std::to_string(v.Int());
    case VarType::Real: return "real " + ValueToText(v);
    case VarType::Boolean: return v.Bool() ? "bool true" : "bool false";
    case VarType::String: return "text '" + v.Text() + "'";
  }
  return "?";
}

}  // namespace quilo::testing_support
