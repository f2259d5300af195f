// The form in which a continuous run executes a command: the steps that need work, decoded once
// per compilation, with the places their operands live. Each step gives the same result as the
// command's micro-step of the same node; a step that meets anything unusual leaves it to that
// micro-step before it has changed anything.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "language/ExprTree.h"
#include "language/Variables.h"
#include "language/Variant.h"

namespace quilo {

// Where a step finds an operand.
struct TDecodedOperand {
  enum Mode : uint8_t {
    Fixed,     // always at `value`: a literal, an operator's result or a variable's cell
    Computed,  // at `value` once its own step stored it there (a call or an array element)
  };
  const Variant *value = nullptr;
  Mode mode = Fixed;
};

struct TDecodedStep {
  enum Code : uint8_t {
    General,         // the micro-step itself
    Binary,          // an operator with two operands (`op`)
    Add,             // the same for "+", "-", "*" and the comparisons, whose integer case
    Subtract,        // is decided without looking at `op`
    Multiply,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    AssignVariable,  // name := value
    ReadElement,     // the value of an array element
    AssignElement,   // element := value
    ReadElement1,    // the same with one index, at `a`
    AssignElement1,
  };
  TwrTree *node = nullptr;
  int32_t position = 0;  // the command's count of nodes done when this step starts
  Code code = General;
  TokenOp op = TokenOp::None;
  TDecodedOperand a, b;         // Binary: the sides; assignments: `b` is the value
  bool fixed = false;           // Binary: both sides Fixed; ReadElement1: the index Fixed
  Variant *cell = nullptr;      // AssignVariable: the variable's cell
  TCellList *elements = nullptr;  // ReadElement, AssignElement: the children of the variable's root
  int32_t variable = -1;        // the variable an assignment changes or an element belongs to
  uint32_t firstIndex = 0;      // ReadElement, AssignElement: the index operands
  uint32_t indexCount = 0;
};

// Copied into the command's block as bytes.
static_assert(std::is_trivially_copyable_v<TDecodedStep> && std::is_trivially_copyable_v<TDecodedOperand>);
static_assert(alignof(TDecodedStep) == alignof(TwrTree *) && alignof(TDecodedOperand) == alignof(TwrTree *));

// The steps, their index operands and the inner nodes lie in one block of their own, so that
// a command not yet decoded carries only this header.
class TDecodedCommand {
 public:
  TDecodedCommand() = default;
  TDecodedCommand(const TDecodedCommand &) = delete;
  TDecodedCommand &operator=(const TDecodedCommand &) = delete;
  ~TDecodedCommand() { Release(); }

  // Takes the decoded parts in place of the ones held.
  void Assign(const std::vector<TDecodedStep> &steps, const std::vector<TDecodedOperand> &operands,
              const std::vector<TwrTree *> &innerNodes);
  void Release();

  // The block holds the inner nodes (those whose values a new run of the command clears), then
  // the steps, then the index operands; only where the steps lie is kept.
  TwrTree *const *Inner() const { return reinterpret_cast<TwrTree *const *>(begin) - innerCount; }
  const TDecodedOperand *Indices() const { return reinterpret_cast<const TDecodedOperand *>(end); }

  const TDecodedStep *begin = nullptr, *end = nullptr;  // the steps, as the run reads them
  uint32_t innerCount = 0;
  int32_t nodeCount = 0;  // of the command, as NodesDone counts them
  uint64_t generation = 0;  // the variable table it was decoded for; 0: none
  // How the next command is found: always the link Next, or by the truth value the root's own
  // step stored (a condition whose root is an operator), or by the general rule (AdvancePc).
  enum Branch : uint8_t { Link, Truth, Evaluate };
  Branch branch = Evaluate;
  // The steps as the run takes them: one step; a step whose value an assignment to a variable
  // then stores (x := a + b, x := a[i]); or any number of steps one after another.
  enum Shape : uint8_t { Single, ThenAssign, Steps };
  Shape shape = Steps;
  // The commonest commands, run without the general steps' bookkeeping: an assignment of an
  // arithmetic operation on two fixed operands (x := a + b) or of a fixed value (x := a), and a
  // condition that compares two fixed operands (a < b).
  enum Quick : uint8_t {
    None,
    AssignAdd,
    AssignSubtract,
    AssignMultiply,
    AssignValue,
    TestLess,
    TestLessEqual,
    TestGreater,
    TestGreaterEqual,
    TestEqual,
    TestNotEqual,
  };
  // Their steps write every inner node, so nodes a micro-step left need no clearing first.
  Quick quick = None;
  // False while the inner nodes hold nothing but what the decoded steps of the last run stored
  // (or their reset values): each step stores its node's value again before anything reads it,
  // so the clearing can wait. A micro-step may write any node, so after one the run clears all;
  // before a handler or an error may see the nodes, the ones not yet stepped are cleared.
  bool dirty = true;
};

}  // namespace quilo
