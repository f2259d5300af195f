// The decoded form of a command and its execution in a continuous run.
#include <cmath>
#include <cstring>
#include <new>

#include "language/KompilatorVX.h"
#include "language/RunErrors.h"
#include "language/ValueRules.h"

namespace quilo {

namespace {

TDecodedStep::Code BinaryCode(TokenOp op) {
  switch (op) {
    case TokenOp::Plus: return TDecodedStep::Add;
    case TokenOp::Minus: return TDecodedStep::Subtract;
    case TokenOp::Star: return TDecodedStep::Multiply;
    case TokenOp::Less: return TDecodedStep::Less;
    case TokenOp::LessEqual: return TDecodedStep::LessEqual;
    case TokenOp::Greater: return TDecodedStep::Greater;
    case TokenOp::GreaterEqual: return TDecodedStep::GreaterEqual;
    case TokenOp::EqualEqual: return TDecodedStep::Equal;
    case TokenOp::BangEqual: case TokenOp::LessGreater: return TDecodedStep::NotEqual;
    default: return TDecodedStep::Binary;
  }
}

// The value an operand stands for at this moment, or null when it is not there yet.
inline const Variant *Ready(const TDecodedOperand &o) {
  if (o.mode == TDecodedOperand::Computed && o.value->IsEmpty()) return nullptr;
  return o.value;
}

inline bool ReadIndex(const Variant &v, int32_t &out) {
  out = v.IsInt() ? v.Int() : ReadInteger(v);
  return out >= 1;
}

// A variable keeps its list of elements for as long as it exists; dropping variables renews the
// decoded form.
TCellList *Elements(Tzmienna &variable) { return variable.Elements(); }

}  // namespace

TDecodedCommand *TDecodedCommand::Make(const std::vector<TDecodedStep> &steps,
                                      const std::vector<TDecodedOperand> &operands,
                                      const std::vector<TwrTree *> &innerNodes) {
  const size_t innerBytes = innerNodes.size() * sizeof(TwrTree *);
  const size_t stepBytes = steps.size() * sizeof(TDecodedStep);
  const size_t indexBytes = operands.size() * sizeof(TDecodedOperand);
  auto *block = static_cast<char *>(::operator new(innerBytes + sizeof(TDecodedCommand) + stepBytes + indexBytes));
  if (innerBytes) std::memcpy(block, innerNodes.data(), innerBytes);
  auto *header = new (block + innerBytes) TDecodedCommand;
  char *at = block + innerBytes + sizeof(TDecodedCommand);
  if (stepBytes) std::memcpy(at, steps.data(), stepBytes);
  header->end = header->Begin() + steps.size();
  at += stepBytes;
  if (indexBytes) std::memcpy(at, operands.data(), indexBytes);
  header->innerCount = static_cast<uint32_t>(innerNodes.size());
  return header;
}

constinit TDecodedCommand TDecodedCommand::undecoded_;

void TDecodedCommand::Free(TDecodedCommand *block) noexcept {
  if (block == Undecoded() || block->shared) return;
  static_assert(std::is_trivially_destructible_v<TDecodedCommand>);
  ::operator delete(const_cast<TwrTree **>(block->Inner()));
}

// Mirrors ValueOf: false where reading the operand could do more than read a value.
bool Trozkaz::DecodeOperand(TwrTree *node, TDecodedOperand &out) {
  if (!node) return false;
  if (node->Kind == nkArray || node->Kind == nkFunction) {
    out.value = &node->Value;
    out.mode = TDecodedOperand::Computed;
    return true;
  }
  const int32_t vi = node->VariableIndex;
  TKompilatorVX &k = *Owner;
  if (vi == -1 || vi < 0 || vi >= static_cast<int32_t>(k.Zmienne.size())) {
    out.value = &node->Value;
    out.mode = TDecodedOperand::Fixed;
    return true;
  }
  if (node->IncDec != 0) return false;
  TInstancjaZmiennej *first = k.Zmienne[vi]->FirstCell();
  if (!first) return false;
  out.value = &first->Value();
  out.mode = TDecodedOperand::Fixed;
  return true;
}

bool Trozkaz::DecodeIndices(TwrTree *list, TDecodedStep &step, std::vector<TDecodedOperand> &indices) {
  step.firstIndex = static_cast<uint32_t>(indices.size());
  // The items of the comma tree left to right, as the index list is read.
  std::vector<TwrTree *> commas;
  TwrTree *node = list;
  if (!node) return false;
  for (;;) {
    while (node && node->Kind == nkList) {
      commas.push_back(node);
      node = node->Left();
    }
    TDecodedOperand o;
    if (!DecodeOperand(node, o)) return false;
    indices.push_back(o);
    if (commas.empty()) break;
    node = commas.back()->Right();
    commas.pop_back();
  }
  step.indexCount = static_cast<uint32_t>(indices.size()) - step.firstIndex;
  return true;
}

void Trozkaz::Decode() {
  TKompilatorVX &k = *Owner;
  if (Nodes.empty() && BlockKind != bkWarunek) {
    TDecodedCommand &idle = k.NothingToRun;
    idle.end = idle.Begin();
    idle.innerCount = 0;
    idle.nodeCount = 0;
    idle.generation = k.VariableGeneration;
    idle.shape = TDecodedCommand::Steps;
    idle.branch = TDecodedCommand::Link;
    idle.dirty = false;
    Decoded.reset(&idle);
    return;
  }
  std::vector<TDecodedStep> steps;
  std::vector<TDecodedOperand> indices;
  std::vector<TwrTree *> inner;
  const int32_t count = static_cast<int32_t>(Nodes.size());
  for (TwrTree *n : Nodes)
    if (n->Left() || n->Right()) inner.push_back(n);
  for (int32_t p = 0; p < count; ++p) {
    TwrTree *node = Nodes[static_cast<size_t>(count - 1 - p)];
    if (!NodeNeedsStep(node, Tree())) continue;
    TDecodedStep s;
    s.node = node;
    s.position = p;
    const size_t indexMark = indices.size();
    TwrTree *left = node->Left(), *right = node->Right();
    if (node->Kind == nkBinary && left && right && right->IncDec == 0) {
      const TokenOp op = node->Op;
      if (op == TokenOp::Equal || op == TokenOp::ColonEqual) {
        if (DecodeOperand(right, s.b) && s.b.value != &node->Value) {
          if (left->Kind == nkArray) {
            const int32_t vi = left->Left() ? left->Left()->VariableIndex : -1;
            if (vi >= 0 && vi < static_cast<int32_t>(k.Zmienne.size()) && DecodeIndices(left->Right(), s, indices)) {
              s.code = TDecodedStep::AssignElement;
              s.variable = vi;
              s.elements = Elements(*k.Zmienne[static_cast<size_t>(vi)]);
            }
          } else if (left->Op != TokenOp::Caret && left->Variable() != -1 && left->Kind != nkStructure) {
            TDecodedOperand target;
            if (DecodeOperand(left, target) && left->Variable() >= 0 && target.mode == TDecodedOperand::Fixed &&
                target.value != &left->Value) {
              s.code = TDecodedStep::AssignVariable;
              s.cell = const_cast<Variant *>(target.value);
              s.variable = left->Variable();
            }
          }
        }
      } else if (ComputesValue(op) && DecodeOperand(left, s.a) && DecodeOperand(right, s.b) &&
                 s.a.value != &node->Value && s.b.value != &node->Value) {
        s.code = TDecodedStep::Binary;
        s.op = op;
        s.fixed = s.a.mode == TDecodedOperand::Fixed && s.b.mode == TDecodedOperand::Fixed;
      }
    } else if (node->Kind == nkArray && left) {
      const int32_t vi = left->VariableIndex;
      if (vi >= 0 && vi < static_cast<int32_t>(k.Zmienne.size()) && DecodeIndices(right, s, indices)) {
        s.code = TDecodedStep::ReadElement;
        s.variable = vi;
        s.elements = Elements(*k.Zmienne[static_cast<size_t>(vi)]);
      }
    }
    if ((s.code == TDecodedStep::ReadElement || s.code == TDecodedStep::AssignElement) && !s.elements)
      s.code = TDecodedStep::General;
    if ((s.code == TDecodedStep::ReadElement || s.code == TDecodedStep::AssignElement) && s.indexCount == 1) {
      s.a = indices[s.firstIndex];
      s.fixed = s.a.mode == TDecodedOperand::Fixed;
      s.code = s.code == TDecodedStep::ReadElement ? TDecodedStep::ReadElement1 : TDecodedStep::AssignElement1;
    }
    if (s.code == TDecodedStep::Binary) s.code = BinaryCode(s.op);
    if (s.code == TDecodedStep::General) {
      indices.resize(indexMark);
      s = TDecodedStep{};
      s.node = node;
      s.position = p;
    }
    steps.push_back(s);
  }
  Decoded.reset(TDecodedCommand::Make(steps, indices, inner));
  Decoded->generation = k.VariableGeneration;
  Decoded->nodeCount = count;
  Decoded->shape = steps.size() == 1 ? TDecodedCommand::Single
                  : steps.size() == 2 && steps[1].code == TDecodedStep::AssignVariable &&
                          steps[1].b.mode == TDecodedOperand::Fixed
                      ? TDecodedCommand::ThenAssign
                      : TDecodedCommand::Steps;
  Decoded->branch = BlockKind != bkWarunek ? TDecodedCommand::Link
                   : RootHoldsItsValue()   ? TDecodedCommand::Truth
                                           : TDecodedCommand::Evaluate;
  Decoded->dirty = true;
}

// The cell of an element when it exists already; null when reaching it would grow the array
// or fail (the micro-step then does it and reports what it has to).
inline TInstancjaZmiennej *Trozkaz::ExistingCell(const TDecodedStep &s) {
  const TDecodedOperand *index = Decoded->Indices() + s.firstIndex;
  TInstancjaZmiennej *cell = nullptr;
  for (uint32_t i = 0; i < s.indexCount; ++i) {
    const Variant *v = Ready(index[i]);
    if (!v) return nullptr;
    int32_t at;
    if (!ReadIndex(*v, at)) return nullptr;
    cell = i == 0 ? s.elements->Find(at - 1) : cell->Child(at - 1);
    if (!cell) return nullptr;
  }
  return cell;
}

void Trozkaz::Settle(const TDecodedStep *step, bool withOwn) {
  TDecodedCommand &d = *Decoded;
  if (!d.scoped) {
    // From here on errors may be raised: they name this command even after the run has ended.
    d.scoped = true;
    d.savedStepCommand = Owner->StepCommand;
    d.stepCommand = &Owner->StepCommand;
    Owner->StepCommand = Owner->ProgramCounter;
  }
  if (d.settled) return;
  d.settled = true;
  const TDecodedStep *const end = d.end;
  if (!withOwn) ++step;
  for (; step < end; ++step) {
    step->node->Value.Clear();
    step->node->Text.clear();
  }
}

// The element of a one-index step when it exists already.
[[gnu::always_inline]] inline TInstancjaZmiennej *Trozkaz::ExistingCell1(const TDecodedStep &s) {
  const Variant *v = s.fixed ? s.a.value : Ready(s.a);
  if (!v) return nullptr;
  int32_t at;
  if (!ReadIndex(*v, at)) return nullptr;
  return s.elements->Find(at - 1);
}

// The node left to its micro-step.
[[gnu::noinline]] bool Trozkaz::GeneralStep(const TDecodedStep &s) {
  Settle(&s, true);
  Decoded->dirty = true;  // a micro-step may write any node of the command, texts included
  NodesDone = s.position;
  if (!StepNode(s.node) || NodesDone != s.position) return false;
  return !CellsMoved(s);
}

// After a cell got its first children the later steps may point at its old place: the rest of
// the command is then left to its micro-steps, and the next run decodes it anew.
inline bool Trozkaz::CellsMoved(const TDecodedStep &s) {
  if (Decoded->generation == Owner->VariableGeneration) [[likely]]
    return false;
  const int32_t count = static_cast<int32_t>(Nodes.size());
  NodesDone = s.position + 1;
  while (NodesDone < count && MicroStep()) {
  }
  return true;
}

// An operator whose integer case the code decides (Op), then everything else by `op`.
template <TokenOp Op>
[[gnu::always_inline]] inline bool Trozkaz::BinaryStep(const TDecodedStep &s) {
  const Variant *a = s.a.value, *b = s.b.value;
  if (!s.fixed && (!(a = Ready(s.a)) || !(b = Ready(s.b)))) return GeneralStep(s);
  if constexpr (Op != TokenOp::None) {
    if (a->IsInt() && b->IsInt()) {
      const int32_t x = a->Int(), y = b->Int();
      Variant &out = s.node->Value;
      if (CompareNumbers(Op, x, y, out)) return true;
      int32_t r;
      const bool overflow = Op == TokenOp::Plus    ? __builtin_add_overflow(x, y, &r)
                            : Op == TokenOp::Minus ? __builtin_sub_overflow(x, y, &r)
                                                   : __builtin_mul_overflow(x, y, &r);
      if (!overflow) {
        out.SetInt(r);
        return true;
      }
    }
    return NumberStep<Op>(s, *a, *b);
  }
  return BinaryRest(s, *a, *b);
}

// The operator of the code on an integer and a real or two reals: reals as
// QuickBinaryOperation computes them, anything it leaves open by the general path.
template <TokenOp Op>
[[gnu::noinline]] bool Trozkaz::NumberStep(const TDecodedStep &s, const Variant &a, const Variant &b) {
  if ((a.IsReal() && (b.IsReal() || b.IsInt())) || (a.IsInt() && b.IsReal())) {
    const double x = a.IsReal() ? a.Real() : a.Int();
    const double y = b.IsReal() ? b.Real() : b.Int();
    if (!std::isnan(x) && !std::isnan(y)) {
      Variant &out = s.node->Value;
      if (CompareNumbers(Op, x, y, out)) return true;
      const double r = Op == TokenOp::Plus ? x + y : Op == TokenOp::Minus ? x - y : x * y;
      if (std::isfinite(r)) {
        out.SetReal(r);
        return true;
      }
    }
  }
  return BinaryRest(s, a, b);
}

// Any operator on any values: integers and reals inline where QuickBinaryOperation would give
// the result, the general rules otherwise.
[[gnu::noinline]] bool Trozkaz::BinaryRest(const TDecodedStep &s, const Variant &a, const Variant &b) {
  Variant &out = s.node->Value;
  if (a.IsInt() && b.IsInt()) {
    const int64_t x = a.Int(), y = b.Int();
    switch (s.op) {
      case TokenOp::DivWord:
      case TokenOp::Percent:
      case TokenOp::ModWord:
        if (y == 0 || y == -1) break;
        out.SetInt(static_cast<int32_t>(s.op == TokenOp::DivWord ? x / y : x % y));
        return true;
      default: break;
    }
  } else if ((a.IsReal() || a.IsInt()) && (b.IsReal() || b.IsInt())) {
    const double x = a.IsReal() ? a.Real() : a.Int();
    const double y = b.IsReal() ? b.Real() : b.Int();
    if (!std::isnan(x) && !std::isnan(y)) {
      double r;
      switch (s.op) {
        case TokenOp::Plus: r = x + y; break;
        case TokenOp::Minus: r = x - y; break;
        case TokenOp::Star: r = x * y; break;
        case TokenOp::Less: out.SetBool(x < y); return true;
        case TokenOp::LessEqual: out.SetBool(x <= y); return true;
        case TokenOp::Greater: out.SetBool(x > y); return true;
        case TokenOp::GreaterEqual: out.SetBool(x >= y); return true;
        case TokenOp::EqualEqual: out.SetBool(x == y); return true;
        default: r = NAN;
      }
      if (std::isfinite(r)) {
        out.SetReal(r);
        return true;
      }
    }
  }
  if (QuickBinaryOperation(s.op, a, b, out)) return true;
  // The general rules may fail part way: the nodes look as the micro-step leaves them.
  Settle(&s, true);
  BinaryOperation(s.op, a, b, out);
  return true;
}

namespace {

[[gnu::noinline]] void AssignAny(Variant &dst, const Variant &src) { AssignValue(dst, src); }

// AssignValue with only the copy of a plain value inline.
[[gnu::always_inline]] inline void Put(Variant &dst, const Variant &src) {
  if (!dst.CopyPlain(src)) [[unlikely]]
    AssignAny(dst, src);
}

}  // namespace

// A value stored into a cell by an assignment step, then the change reported.
[[gnu::always_inline]] inline bool Trozkaz::Store(const TDecodedStep &s, const Variant &v, Variant &cell) {
  Variant &own = s.node->Value;
  Put(own, v);
  Put(cell, own);
  if (Owner->OnVariableChange) [[unlikely]]
    return Watched(s);
  return true;
}

// The change of an assignment step gathered, or reported to the handler, which may do anything.
[[gnu::noinline]] bool Trozkaz::Watched(const TDecodedStep &s) {
  if (Owner->GatherVariableChanges) {
    // Only noted: nothing outside runs, so the command goes on as it would without a handler.
    Owner->NoteVariableChange(s.variable);
    return true;
  }
  Settle(&s, false);
  NodesDone = s.position;
  Owner->OnVariableChange(this, s.variable);
  return NodesDone == s.position && !CellsMoved(s);
}

// One step; false when the command must not go on. A step that cannot be sure of giving the
// micro-step's result hands the node to the micro-step before changing anything.
inline bool Trozkaz::RunStep(const TDecodedStep &s) {
  switch (s.code) {
    case TDecodedStep::Add: return BinaryStep<TokenOp::Plus>(s);
    case TDecodedStep::Subtract: return BinaryStep<TokenOp::Minus>(s);
    case TDecodedStep::Multiply: return BinaryStep<TokenOp::Star>(s);
    case TDecodedStep::Less: return BinaryStep<TokenOp::Less>(s);
    case TDecodedStep::LessEqual: return BinaryStep<TokenOp::LessEqual>(s);
    case TDecodedStep::Greater: return BinaryStep<TokenOp::Greater>(s);
    case TDecodedStep::GreaterEqual: return BinaryStep<TokenOp::GreaterEqual>(s);
    case TDecodedStep::Equal: return BinaryStep<TokenOp::EqualEqual>(s);
    case TDecodedStep::NotEqual: return BinaryStep<TokenOp::BangEqual>(s);
    case TDecodedStep::Binary: return BinaryStep<TokenOp::None>(s);
    case TDecodedStep::AssignVariable: {
      const Variant *v = Ready(s.b);
      if (!v) break;
      return Store(s, *v, *s.cell);
    }
    case TDecodedStep::ReadElement1: {
      TInstancjaZmiennej *cell = ExistingCell1(s);
      if (!cell) break;
      AssignValue(s.node->Value, cell->Value());
      return true;
    }
    case TDecodedStep::AssignElement1: {
      TInstancjaZmiennej *cell = ExistingCell1(s);
      const Variant *v = Ready(s.b);
      if (!cell || !v) break;
      return Store(s, *v, cell->Value());
    }
    case TDecodedStep::ReadElement: {
      TInstancjaZmiennej *cell = ExistingCell(s);
      if (!cell) break;
      AssignValue(s.node->Value, cell->Value());
      return true;
    }
    case TDecodedStep::AssignElement: {
      TInstancjaZmiennej *cell = ExistingCell(s);
      const Variant *v = Ready(s.b);
      if (!cell || !v) break;
      return Store(s, *v, cell->Value());
    }
    case TDecodedStep::General:
      break;
  }
  return GeneralStep(s);
}

inline const TDecodedCommand &Trozkaz::RunDecodedInline() {
  TKompilatorVX &k = *Owner;
  if (Decoded->generation != k.VariableGeneration) [[unlikely]]
    Decode();
  // Decoded again only at the start of a run of this command: the block stays put until its end.
  TDecodedCommand &d = *Decoded;
  const int32_t count = d.nodeCount;
  NodesDone = 0;
  d.settled = d.dirty;
  if (d.dirty) {
    d.dirty = false;
    for (TwrTree *const *n = d.Inner(), *const *last = n + d.innerCount; n != last; ++n) {
      (*n)->Text.clear();
      (*n)->Value.Clear();
    }
  }
  const TDecodedStep *step = d.Begin();
  const TDecodedStep *const end = d.end;
  d.scoped = false;
  bool done = true;
  // Written without a closure so that the step pointer stays in a register.
  try {
    switch (d.shape) {
      case TDecodedCommand::Single:
        done = RunStep(*step);
        break;
      case TDecodedCommand::ThenAssign:
        if (!RunStep(*step)) {
          done = false;
          break;
        }
        ++step;
        done = Store(*step, *step->b.value, *step->cell);
        break;
      case TDecodedCommand::Steps:
        for (; step != end; ++step)
          if (!RunStep(*step)) {
            done = false;
            break;
          }
        break;
    }
  } catch (...) {
    Failed(step);
    return d;
  }
  if (!done) [[unlikely]]
    Settle(step, false);
  else
    NodesDone = count;
  // The command's errors named it from Settle on, which comes before anything that may raise one.
  if (d.scoped) [[unlikely]]
    *d.stepCommand = d.savedStepCommand;
  return d;
}

// The exception under way as the run-time error of the step's node.
void Trozkaz::Failed(const TDecodedStep *step) {
  // StepCommand is restored however the handling ends.
  struct RestoreStepCommand {
    TDecodedCommand &d;
    ~RestoreStepCommand() {
      if (d.scoped) *d.stepCommand = d.savedStepCommand;
    }
  } restore{*Decoded};
  Protected([] { throw; },
            [&](const char *message) {
              Settle(step, true);  // a decoded step fails before it stores anything
              NodesDone = step->position;
              Owner->RunTimeError(message);
            });
}

void Trozkaz::RunDecoded() { RunDecodedInline(); }

inline bool Trozkaz::RunQuietly(int32_t &next) {
  // Settle comes before every handler, error and micro-step of a decoded run.
  const TDecodedCommand &d = RunDecodedInline();
  if (d.scoped) return false;
  switch (d.branch) {
    case TDecodedCommand::Link:
      next = Next;
      return true;
    case TDecodedCommand::Truth:
      if (!Nodes.front()->Value.IsBool()) return false;
      next = Nodes.front()->Value.Bool() ? Jump : Next;
      return true;
    case TDecodedCommand::Evaluate:
      break;
  }
  return false;
}

namespace {

// Whether a breakpoint stops the run before the command the program counter names.
inline bool BreakPointStops(TKompilatorVX &k, int32_t commands) {
  if (!k.BreakPoints || k.BreakPoints->empty() || k.ProgramCounter <= 0 || k.ProgramCounter >= commands) return false;
  bool result = true;
  k.CheckBreakPoints(result);
  return !result;
}

enum class TStretchEnd : uint8_t { Command, ProgramEnd, Poll };

// The quiet commands of a run with a poll handler, counted towards the next poll; kept out of the
// run's own loop, which the compiler then keeps as tight as without polls. Ends at a command that
// did more than its decoded steps (the caller finishes it), at the program's end, or where a poll
// is due (the program counter names the next command).
[[gnu::noinline]] TStretchEnd PolledStretch(TKompilatorVX &k, Trozkaz *&command, Trozkaz *list,
                                            int32_t commands) {
  int32_t countdown = k.PollCountdown;
  TStretchEnd end = TStretchEnd::Command;
  for (int32_t next;;) {
    if (!command->RunQuietly(next)) break;
    if (static_cast<uint32_t>(next) >= static_cast<uint32_t>(commands)) {
      k.ProgramCounter = next < 0 ? kProgramEnded : next;
      end = TStretchEnd::ProgramEnd;
      break;
    }
    k.ProgramCounter = next;
    if (--countdown <= 0) [[unlikely]] {
      end = TStretchEnd::Poll;
      break;
    }
    command = &list[next];
  }
  k.PollCountdown = countdown;
  return end;
}

}  // namespace

void TKompilatorVX::RunDecodedStream(bool &stop, bool &slow) {
  // Compiling and clearing are refused while a step is under way: the list stays put.
  const int32_t commands = CommandCount();
  Trozkaz *const list = Rozkazy.data();
  if (!DecodedCommands || ExpressionMode) {
    slow = true;
    return;
  }
  for (;;) {
    ResetSelection();
    const int32_t pc = ProgramCounter;
    if (static_cast<uint32_t>(pc) >= static_cast<uint32_t>(commands)) {
      stop = true;
      return;
    }
    Trozkaz *command = &list[pc];
    if (command->SteppedPartWay()) {
      slow = true;
      return;
    }
    if (!OnStep && (!BreakPoints || BreakPoints->empty())) {
      // No step event and no breakpoint to check: as long as the commands keep to their decoded
      // steps, nothing outside the interpreter runs between them, so the selection stays reset,
      // Running stays set, the handlers and breakpoints stay absent, and no command is reached
      // part way. The first command that does more is finished below, and everything is decided
      // anew after it, or after a poll.
      // Commands are counted towards a poll only for a caller that takes polls: the loop without
      // the count is kept apart, so that a run without a poll handler pays nothing for them.
      if (OnPoll) [[unlikely]] {
        const TStretchEnd end = PolledStretch(*this, command, list, commands);
        if (end == TStretchEnd::ProgramEnd) {
          stop = true;
          return;
        }
        if (end == TStretchEnd::Poll) {
          Poll();
          if (BreakPointStops(*this, commands)) stop = true;
          if (stop || !Running) return;
          continue;
        }
      } else {
        for (int32_t next;;) {
          if (!command->RunQuietly(next)) break;
          if (static_cast<uint32_t>(next) >= static_cast<uint32_t>(commands)) {
            ProgramCounter = next < 0 ? kProgramEnded : next;
            stop = true;
            return;
          }
          ProgramCounter = next;
          command = &list[next];
        }
      }
    } else {
      command->RunDecodedInline();
    }
    Trozkaz &c = *command;
    // A run-time error or a stop inside the command has already sent its own step event.
    if (ProgramCounter >= commands) return;
    // A condition whose operator stored a truth value needs no further evaluation.
    int32_t next;
    if (c.BlockKind != bkWarunek) {
      next = c.Next;
    } else if (c.RootHoldsItsValue() && c.Tree()->Value.IsBool()) {
      next = c.Tree()->Value.Bool() ? c.Jump : c.Next;
    } else {
      AdvancePc();
      next = ProgramCounter;
    }
    ProgramCounter = next < 0 ? kProgramEnded : next;
    SendStep(skInstruction);
    if (OnPoll && --PollCountdown <= 0) Poll();
    if (BreakPointStops(*this, commands)) {
      stop = true;
      return;
    }
    if (!Running) return;
  }
}

}  // namespace quilo
