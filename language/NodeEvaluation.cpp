// The value of one node: literals, variables with their increment forms, array elements
// and calls. Operators are computed by their own micro-step and only read back here.
#include "language/ExtensionCalls.h"
#include "language/KompilatorVX.h"
#include "language/ValueRules.h"

namespace quilo {

namespace {

const Variant kOne = Variant::FromInt(1);

// A stack that keeps its first entries inline: index and argument lists are short.
template <class T, size_t N>
class SmallStack {
 public:
  void Push(T v) {
    if (size_ < N) inline_[size_] = v;
    else heap_.push_back(v);
    ++size_;
  }
  T Pop() {
    --size_;
    if (size_ < N) return inline_[size_];
    T v = heap_.back();
    heap_.pop_back();
    return v;
  }
  bool Empty() const { return size_ == 0; }
  size_t Size() const { return size_; }
  T &operator[](size_t i) { return i < N ? inline_[i] : heap_[i - N]; }

 private:
  T inline_[N];
  std::vector<T> heap_;
  size_t size_ = 0;
};

// Calls f(item, comma node above it) for the items of a comma list in the order written:
// the leaves of the comma tree, left to right.
template <class F>
void ForEachItem(TwrTree *list, F &&f) {
  if (!list) return;
  SmallStack<TwrTree *, 32> commas;  // comma nodes whose right side is still due
  TwrTree *node = list;
  TwrTree *parent = nullptr;
  for (;;) {
    while (node && node->Kind == nkList) {
      commas.Push(node);
      parent = node;
      node = node->Left();
    }
    f(node, parent);
    if (commas.Empty()) return;
    parent = commas.Pop();
    node = parent->Right();
  }
}

// Keeps an index or argument list from outliving the access that filled it.
struct TruncateOnExit {
  std::vector<Variant> &list;
  size_t size;
  ~TruncateOnExit() { list.resize(size); }
};

struct ClearOnExit {
  std::vector<int32_t> &list;
  ~ClearOnExit() { list.clear(); }
};

}  // namespace

void Trozkaz::ResetValues() {
  NodesDone = 0;
  // Nodes holds every node of the tree, so no walk of the tree is needed.
  for (TwrTree *n : Nodes)
    if (n->Left() || n->Right()) {
      n->Text.clear();
      n->Value.Clear();
    }
}

void Trozkaz::Execute() {
  // Immediate evaluations annotate their statement anew each time: they are not decoded.
  if (Owner->DecodedCommands && !Owner->ExpressionMode) {
    RunDecoded();
    return;
  }
  ResetValues();
  // The same steps as MicroStep one by one, but the nodes that need no work are only counted,
  // without a dispatch.
  const int32_t count = static_cast<int32_t>(Nodes.size());
  while (NodesDone >= 0 && NodesDone < count) {
    if (!NodeNeedsStep(Nodes[static_cast<size_t>(count - 1 - NodesDone)], Tree())) {
      ++NodesDone;
      continue;
    }
    if (!MicroStep()) return;
  }
}

void Trozkaz::EvaluateNode(TwrTree *node, TwrTree *parent, Variant &result) {
  Variant scratch;
  const Variant &v = ValueOf(node, parent, scratch);
  if (&v == &result) return;
  AssignValue(result, v);
}

void Trozkaz::CollectIndices(TwrTree *indexList) {
  SmallStack<int32_t, 16> values;
  ForEachItem(indexList, [&](TwrTree *item, TwrTree *comma) {
    Variant scratch;
    values.Push(ReadInteger(ValueOf(item, comma, scratch)));
  });
  std::vector<int32_t> &indices = Owner->Indices;
  indices.clear();
  for (size_t i = 0; i < values.Size(); ++i) indices.push_back(values[i]);
}

const Variant &Trozkaz::EvaluateArrayElement(TwrTree *node) {
  if (!node->Value.IsEmpty()) return node->Value;  // already accessed in this run of the command
  TKompilatorVX &k = *Owner;
  ClearOnExit clear{k.Indices};
  CollectIndices(node->Right());
  if (!k.CheckIndices()) {
    k.RunTimeError("Array reference error. ");
    node->Value.SetInt(0);
    return node->Value;
  }
  int32_t vi = node->Left() ? node->Left()->VariableIndex : -1;
  if (vi < 0 || vi >= static_cast<int32_t>(k.Zmienne.size())) return node->Value;
  Tzmienna &variable = *k.Zmienne[vi];
  const int64_t cells = variable.CellCount();
  TInstancjaZmiennej *cell = variable.GetInstance(k.Indices);
  AssignValue(node->Value, cell->Value());
  // Reading past the end grew the array: its shape changed.
  if (variable.CellCount() != cells) VariableChanged(vi);
  return node->Value;
}

const Variant &Trozkaz::EvaluateCall(TwrTree *node) {
  if (!node->Value.IsEmpty()) return node->Value;
  std::vector<Variant> &args = Owner->Arguments;
  // A call evaluated while another collects its arguments works above that one's list.
  const size_t start = args.size();
  TruncateOnExit truncate{args, start};
  ForEachItem(node->Right(), [&](TwrTree *item, TwrTree *comma) {
    Variant scratch;
    const Variant &v = ValueOf(item, comma, scratch);
    args.emplace_back();
    AssignValue(args.back(), v);
  });
  const Variant *first = args.data() + start;
  int32_t count = static_cast<int32_t>(args.size() - start);
  Variant result;
  if (node->FunctionName().empty()) CallBuiltIn(node, first, count, result);
  else CallExtension(node, first, count, result);
  node->Value = std::move(result);
  return node->Value;
}

void Trozkaz::CallExtension(TwrTree *node, const Variant *args, int32_t count, Variant &result) {
  TKompilatorVX &k = *Owner;
  if (node->FunctionId < 0 || node->FunctionId >= static_cast<int32_t>(k.Rozszerzenia.size())) return;
  uint32_t module = k.Rozszerzenia[node->FunctionId].Handle;
  DllWyczyscParametryFunkcji(module);
  for (int32_t i = 0; i < count; ++i) DllDodajParametrFunkcji(module, args[i]);
  std::string error;
  DllWykonajFunkcje(module, node->FunctionName(), error, result);
  if (!error.empty()) k.RunTimeError(error);
}

const Variant &Trozkaz::ValueOf(TwrTree *node, TwrTree *parent, Variant &scratch) {
  if (!node) {
    bool negation = parent && parent->Op == TokenOp::Minus && !parent->Left();
    if (!negation) Owner->AddWarning("Lack of argument for operator.", Owner->ProgramCounter);
    scratch.SetInt(0);
    return scratch;
  }
  switch (node->Kind) {
    case nkArray: return EvaluateArrayElement(node);
    case nkFunction: return EvaluateCall(node);
    default: break;
  }
  const int32_t vi = node->VariableIndex;
  if (vi == -1) return node->Value;
  TKompilatorVX &k = *Owner;
  if (vi < 0 || vi >= static_cast<int32_t>(k.Zmienne.size())) return node->Value;
  Variant &cell = k.Zmienne[vi]->First()->Value();
  switch (node->IncDec) {
    case 0: return cell;
    case 1:  // x--
      AssignValue(scratch, cell);
      BinaryOperation(TokenOp::Minus, scratch, kOne, cell);
      break;
    case 2:  // --x
      BinaryOperation(TokenOp::Minus, cell, kOne, scratch);
      AssignValue(cell, scratch);
      break;
    case 3:  // x++
      AssignValue(scratch, cell);
      BinaryOperation(TokenOp::Plus, scratch, kOne, cell);
      break;
    case 4:  // ++x
      BinaryOperation(TokenOp::Plus, cell, kOne, scratch);
      AssignValue(cell, scratch);
      break;
    default: return cell;
  }
  // Changed inside an expression, as an assignment changes it; callers keep what they read before.
  VariableChanged(vi);
  return scratch;
}

}  // namespace quilo
