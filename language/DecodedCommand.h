// The form in which a continuous run executes a command: the steps that need work, decoded once
// per compilation, with the places their operands live. Each step gives the same result as the
// command's micro-step of the same node; a step that meets anything unusual leaves it to that
// micro-step before it has changed anything.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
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

// The decoded form of a command and the state of its current run, at the front of one block
// that also holds the inner nodes, the steps and their index operands. A command holds only the
// pointer: the block is made at its first run, so that a command never run costs eight bytes.
class TDecodedCommand {
 public:
  // The header a command names before its first decoding: decoded for no variable table.
  static TDecodedCommand *Undecoded() { return &undecoded_; }
  // The block for these parts; std::bad_alloc when it cannot be had.
  static TDecodedCommand *Make(const std::vector<TDecodedStep> &steps, const std::vector<TDecodedOperand> &operands,
                               const std::vector<TwrTree *> &innerNodes);
  static void Free(TDecodedCommand *block) noexcept;
  TDecodedCommand(const TDecodedCommand &) = delete;
  TDecodedCommand &operator=(const TDecodedCommand &) = delete;

  // The block holds the inner nodes (those whose values a new run of the command clears), this
  // header, the steps, then the index operands: the steps are found from the header's address
  // alone, so that reaching them costs the run no load.
  TwrTree *const *Inner() const { return reinterpret_cast<TwrTree *const *>(this) - innerCount; }
  const TDecodedStep *Begin() const { return reinterpret_cast<const TDecodedStep *>(this + 1); }
  const TDecodedOperand *Indices() const { return reinterpret_cast<const TDecodedOperand *>(end); }

  const TDecodedStep *end = nullptr;  // past the steps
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
  // False while the inner nodes hold nothing but what the decoded steps of the last run stored
  // (or their reset values): each step stores its node's value again before anything reads it,
  // so the clearing can wait. A micro-step may write any node, so after one the run clears all;
  // before a handler or an error may see the nodes, the ones not yet stepped are cleared.
  bool dirty = true;
  // The run under way.
  bool settled = false;  // the nodes not yet stepped hold their reset values
  bool scoped = false;   // StepCommand names this command (the old value saved)
  // The compiler's one header for every command with nothing to run (an empty statement): never
  // freed, so that such a command costs no block of its own.
  bool shared = false;
  int32_t savedStepCommand = -1;
  int32_t *stepCommand = nullptr;  // where the old value goes back at the end of the run

 private:
  friend class TKompilatorVX;
  constexpr TDecodedCommand() = default;
  static TDecodedCommand undecoded_;
};

// The parts that follow the header keep their alignment.
static_assert(sizeof(TDecodedCommand) % alignof(TDecodedStep) == 0);

// A command's decoded block, or the shared header Undecoded() before there is one, so that the run
// finds a header without testing for its absence. Only a block of the command's own is written.
class TDecodedHandle {
 public:
  TDecodedHandle() noexcept = default;
  TDecodedHandle(TDecodedHandle &&o) noexcept : block_(std::exchange(o.block_, TDecodedCommand::Undecoded())) {}
  TDecodedHandle &operator=(TDecodedHandle &&) = delete;
  ~TDecodedHandle() { TDecodedCommand::Free(block_); }

  TDecodedCommand *operator->() const { return block_; }
  TDecodedCommand &operator*() const { return *block_; }
  void reset(TDecodedCommand *block) noexcept {
    TDecodedCommand::Free(block_);
    block_ = block;
  }
  // The next run decodes the command anew.
  void Invalidate() {
    if (block_ != TDecodedCommand::Undecoded()) block_->generation = 0;
  }
  // The nodes no longer hold only what the decoded steps stored.
  void MarkDirty() {
    if (block_ != TDecodedCommand::Undecoded()) block_->dirty = true;
  }

 private:
  TDecodedCommand *block_ = TDecodedCommand::Undecoded();
};

}  // namespace quilo
