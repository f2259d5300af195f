// One node of a command per step: keyword statements, operators and assignment.
#include <algorithm>
#include <climits>
#include <new>

#include "language/KompilatorVX.h"
#include "language/RunErrors.h"
#include "language/ValueRules.h"

namespace quilo {

namespace {

// Polish texts of the messages, in code page 1250.
const std::string kJednegoArgumentow = " jednego argument\xF3w.";
const std::string kDwochArgumentow = " wymaga dw\xF3" "ch argument\xF3w.";
const std::string kPrzynajmniejJednego = " wymaga przynajmniej jednego argumentu.";
// Appended right after the quoted input target, so it opens by closing that quote.
const std::string kBlokWejsciowy =
    "\". Blok wej\x9C" "ciowy mo\xBF" "e zawiera\xE6 tylko zmienne lub tablice.";

// DIM and SET force dynamic arrays on for their own step only.
struct DynamicArraysOn {
  // Saves the flag and restores it in the destructor, so a throw inside DIM or SET, such as
  // ThrowIntegerExpected, still puts the old setting back.
  explicit DynamicArraysOn(TKompilatorVX &k) : k(k), saved(k.DynamiczneTablice) {
    k.DynamiczneTablice = true;
  }
  ~DynamicArraysOn() { k.DynamiczneTablice = saved; }
  TKompilatorVX &k;
  bool saved;
};

// Indices is one list shared through the owner; clearing it on every exit, thrown or returned,
// keeps a later access from starting with stale entries.
struct ClearIndicesOnExit {
  std::vector<int32_t> &list;
  ~ClearIndicesOnExit() { list.clear(); }
};

// A copy of the index list that survives whatever runs before it is used (the value of the
// right side, an input handler).
class IndexCopy {
 public:
  // Up to kInline (8) indices stay in the object, more go to heap_. Last() is the size minus one:
  // three indices give 2.
  explicit IndexCopy(const std::vector<int32_t> &from) : size_(from.size()) {
    if (size_ > kInline) heap_ = from;
    else std::copy(from.begin(), from.end(), inline_);
  }
  const int32_t *Data() const { return size_ > kInline ? heap_.data() : inline_; }
  int32_t Last() const { return static_cast<int32_t>(size_) - 1; }

 private:
  static constexpr size_t kInline = 8;
  size_t size_;
  int32_t inline_[kInline];
  std::vector<int32_t> heap_;
};

bool ValidVariable(const TKompilatorVX &k, int32_t vi) {
  return vi >= 0 && vi < static_cast<int32_t>(k.Zmienne.size());
}

}  // namespace

// The next node is Nodes[count - 1 - NodesDone], so nodes run from the back. False when every node
// is done or the step failed; Protected hands a failure's message to the owner's RunTimeError.
bool Trozkaz::MicroStep() {
  const int32_t count = static_cast<int32_t>(Nodes.size());
  if (NodesDone < 0 || NodesDone >= count) return false;
  TwrTree *node = Nodes[static_cast<size_t>(count - 1 - NodesDone)];
  Decoded.MarkDirty();  // its nodes now hold what the micro-steps left there
  if (!NodeNeedsStep(node, Tree())) {
    ++NodesDone;
    return true;
  }
  TStepCommandScope scope(*Owner);
  bool done = false;
  if (!Protected([&] { done = StepNode(node); }, [&](const char *message) { Owner->RunTimeError(message); }))
    return false;
  if (!done) return false;
  if (NodesDone < count) ++NodesDone;  // a step that ended the run leaves the end mark
  return true;
}

// No handler means nothing to report. While changes are gathered a real index is only noted; index
// -1, which the address assignment passes, always goes to the handler at once.
void Trozkaz::VariableChanged(int32_t index) {
  if (!Owner->OnVariableChange) return;
  if (Owner->GatherVariableChanges && index >= 0)
    Owner->NoteVariableChange(index);
  else
    Owner->OnVariableChange(this, index);
}

// True lets the command go on to its next node; statements other than DIM, SET, READ and WRITE
// need no work here.
bool Trozkaz::StepNode(TwrTree *node) {
  switch (node->Kind) {
    case nkBinary: return StepBinary(node);
    case nkUnary: return StepUnary(node);
    case nkFunction:
    case nkArray: {
      Variant scratch;
      ValueOf(node, nullptr, scratch);  // stores into the node
      return true;
    }
    case nkStatement:
      switch (node->Op) {
        case TokenOp::Dim: return StepDim(node);
        case TokenOp::Set: return StepSet(node);
        case TokenOp::Read: return StepRead(node);
        case TokenOp::Write: return StepWrite(node);
        default: return true;
      }
    default:
      // A statement made of x++ alone (or x--, ++x, --x) must change x, but nothing asks for
      // the value of a statement's root. Conditions and immediate evaluation do ask.
      if (node == Tree() && node->IncDec != 0 && node->VariableIndex != -1 && BlockKind != bkWarunek &&
          !Owner->ExpressionMode) {
        Variant scratch;
        ValueOf(node, nullptr, scratch);  // announces the change
      }
      return true;
  }
}

// ---- keyword statements ----

bool Trozkaz::StepDim(TwrTree *node) {
  TKompilatorVX &k = *Owner;
  DynamicArraysOn dynamic(k);
  ClearIndicesOnExit clear{k.Indices};
  k.Indices.clear();
  const std::string &bounds = node->Bounds();
  size_t start = 0;
  // Bounds is a comma-separated list of integers: "3,4" pushes 3 then 4. A piece TryTextToInt
  // rejects throws, and the guards above still restore the flag and clear Indices.
  for (;;) {
    size_t comma = bounds.find(',', start);
    std::string_view piece(bounds.data() + start,
                           (comma == std::string::npos ? bounds.size() : comma) - start);
    int32_t b;
    if (!TryTextToInt(piece, b)) ThrowIntegerExpected();
    k.Indices.push_back(b);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Bad indices end the step without a message here; the change is announced only when DimInit
  // returns true.
  if (!k.CheckIndices()) return false;
  if (k.DimInit(node->VariableIndex, k.Indices)) VariableChanged(node->VariableIndex);
  return true;
}

// The node's text is the list handed to AssignList; the change is announced every time.
bool Trozkaz::StepSet(TwrTree *node) {
  DynamicArraysOn dynamic(*Owner);
  Owner->AssignList(node->VariableIndex, node->Text.str());
  VariableChanged(node->VariableIndex);
  return true;
}

bool Trozkaz::StepRead(TwrTree *node) {
  TKompilatorVX &k = *Owner;
  // Without an input/output handler the statement does nothing and the command goes on.
  if (!k.OnInputOutput) return true;
  bool flag = false;
  std::string answer;
  // A plain variable takes the answer as a list in parentheses: "1,2" becomes "(1,2)", "(1,2)"
  // stays as it is, and an empty answer becomes "()".
  int32_t vi = k.FindVariable(node->Target());
  if (vi != -1) {
    // The variable number is filled in on first use and kept.
    if (node->VariableIndex == -1) node->VariableIndex = vi;
    k.OnInputOutput(&k, std::string(), k.Zmienne[vi]->Name.str(), false, flag, answer);
    std::string text;
    text.reserve(answer.size() + 2);
    if (answer.empty() || answer.front() != '(') text += '(';
    text += answer;
    if (text.back() != ')') text += ')';
    node->Text = text;
    k.AssignList(node->VariableIndex, text);
    VariableChanged(node->VariableIndex);
    return true;
  }
  // Otherwise the target must be an element such as "t[2]", whose array name "t" is the text
  // before the bracket.
  size_t bracket = node->Target().find('[');
  std::string arrayName = bracket == std::string::npos ? std::string() : node->Target().substr(0, bracket);
  int32_t ai = k.FindVariable(arrayName);
  if (ai == -1) {
    k.RunTimeError("Incorrect input syntax -\"" + node->Target() + kBlokWejsciowy);
    return false;
  }
  ClearIndicesOnExit clear{k.Indices};
  k.Indices.clear();
  if (node->Right() && node->Right()->Kind == nkArray) CollectIndices(node->Right()->Right());
  if (!k.CheckIndices()) {
    k.RunTimeError("Array reference error. ");
    return false;
  }
  IndexCopy path(k.Indices);
  k.OnInputOutput(&k, std::string(), k.Zmienne[ai]->Name.str(), false, flag, answer);
  CheckTextLength(answer.size());
  node->Text = answer;
  // The input handler may have ended the run or cleared the table meanwhile.
  if (!ValidVariable(k, ai)) return true;
  // The answer is stored as text in the element, without conversion.
  k.Zmienne[ai]->GetInstance(path.Data(), path.Last())->Value().SetText(std::move(answer));
  VariableChanged(ai);
  return true;
}

// A plain variable's whole text is shown; any other target is evaluated from the right subtree.
// The handler's answer and flag are not used.
bool Trozkaz::StepWrite(TwrTree *node) {
  TKompilatorVX &k = *Owner;
  if (!k.OnInputOutput) return true;
  std::string text;
  int32_t vi = k.FindVariable(node->Target());
  if (vi != -1) {
    text = k.GetVariableText(vi);
  } else {
    Variant scratch;
    text = ValueToText(ValueOf(node->Right(), node, scratch));
  }
  bool flag = false;
  std::string answer;
  k.OnInputOutput(&k, text, node->Target(), true, flag, answer);
  return true;
}

// ---- operators ----

bool Trozkaz::StepUnary(TwrTree *node) {
  TKompilatorVX &k = *Owner;
  // A missing operand is a run-time error that stops the command.
  if (!node->Right()) {
    k.RunTimeError("Operator \"" + std::string(node->Token()) + kJednegoArgumentow);
    return false;
  }
  switch (node->Op) {
    case TokenOp::Bang:
    case TokenOp::NotWord: {
      Variant scratch;
      const Variant &v = ValueOf(node->Right(), node, scratch);
      Variant result;
      NotOperation(v, result);
      node->Value = std::move(result);
      return true;
    }
    // The address is the variable's number plus kVariableAddressBase; for an element it is the
    // array's number, and an element without a name node gives -1 plus the base.
    case TokenOp::At: {
      TwrTree *r = node->Right();
      int32_t vi = r->Kind == nkArray ? (r->Left() ? r->Left()->VariableIndex : -1) : r->Variable();
      node->Value.SetInt(vi + kVariableAddressBase);
      return true;
    }
    default:
      return true;
  }
}

bool Trozkaz::StepBinary(TwrTree *node) {
  TKompilatorVX &k = *Owner;
  const TokenOp op = node->Op;
  TwrTree *left = node->Left();
  TwrTree *right = node->Right();
  // Minus without a left side is negation and needs only the right; caret passes with a left side
  // or with neither; every other operator, and caret with only a right side, needs both.
  if (!left || !right) {
    if (op == TokenOp::Minus) {
      if (!right) {
        k.RunTimeError("Operator \"-" + kPrzynajmniejJednego);
        return false;
      }
    } else if (!(op == TokenOp::Caret && (left || !right))) {
      k.RunTimeError("Operator \"" + std::string(node->Token()) + kDwochArgumentow);
      return false;
    }
  }
  // Subtracting kVariableAddressBase undoes @: the address of variable 3 gives 3. A value
  // ReadInteger rejects becomes INT64_MIN, so it fails the range check below.
  if (op == TokenOp::Caret) {  // dereference: the number of the variable an address names
    Variant scratch;
    const Variant &v = ValueOf(left, node, scratch);
    int64_t number;
    try {
      number = int64_t{ReadInteger(v)} - kVariableAddressBase;
    } catch (const ERunTime &) {
      number = INT64_MIN;
    }
    if (number < INT32_MIN || number > INT32_MAX) {
      k.RunTimeError("Syntax error" + node->Target() + "\".");
      return false;
    }
    node->Value.SetInt(static_cast<int32_t>(number));
    return true;
  }
  if (op == TokenOp::Equal || op == TokenOp::ColonEqual) return StepAssign(node);
  // Operators for which ComputesValue is false have nothing to compute.
  if (!ComputesValue(op)) return true;
  Variant scratchL, scratchR;
  const Variant *a = &ValueOf(left, node, scratchL);
  // The right side may change the variable the left side read (x + x++).
  if (right && right->IncDec != 0 && a != &scratchL) {
    AssignValue(scratchL, *a);
    a = &scratchL;
  }
  const Variant &b = ValueOf(right, node, scratchR);
  if (&b == &node->Value || a == &node->Value) {  // cannot happen for well-formed trees
    Variant result;
    BinaryOperation(op, *a, b, result);
    node->Value = std::move(result);
  } else {
    BinaryOperation(op, *a, b, node->Value);
  }
  return true;
}

// Targets are tried in order: array element, dereference, plain variable, structure; anything
// else, such as a literal, is an error. The assigned value is also kept in node->Value for an
// enclosing expression to read.
bool Trozkaz::StepAssign(TwrTree *node) {
  TKompilatorVX &k = *Owner;
  TwrTree *target = node->Left();
  Variant scratch;
  if (target->Kind == nkArray) {
    ClearIndicesOnExit clear{k.Indices};
    // Indices are collected and copied before the right side is evaluated, since that evaluation
    // may fill and clear the shared list itself.
    CollectIndices(target->Right());
    if (!k.CheckIndices()) return false;
    IndexCopy path(k.Indices);
    const Variant &v = ValueOf(node->Right(), node, scratch);
    AssignValue(node->Value, v);
    int32_t vi = target->Left() ? target->Left()->VariableIndex : -1;
    if (!ValidVariable(k, vi)) {
      k.RunTimeError("Assignment error. Cannot assign value to value.");
      return false;
    }
    AssignValue(k.Zmienne[vi]->GetInstance(path.Data(), path.Last())->Value(), node->Value);
    VariableChanged(vi);
    return true;
  }
  // A dereference target holds the variable number its own step stored in target->Value; a
  // non-integer is reported as address 0.
  if (target->Op == TokenOp::Caret) {
    int32_t number = 0;
    bool read = true;
    try {
      number = ReadInteger(target->Value);
    } catch (const ERunTime &) {
      read = false;
    }
    if (!read || !ValidVariable(k, number)) {
      k.RunTimeError("Invalid variable address: " + std::to_string(read ? number : 0));
      return false;
    }
    const Variant &v = ValueOf(node->Right(), node, scratch);
    AssignValue(node->Value, v);
    AssignValue(k.Zmienne[number]->First()->Value(), node->Value);
    // Passing -1 sends the change to the handler at once, even while changes are gathered.
    VariableChanged(-1);
    return true;
  }
  // The change is announced even when the index is out of range and nothing was stored.
  if (target->Variable() != -1 && target->Kind != nkStructure) {
    const int32_t vi = target->Variable();
    const Variant &v = ValueOf(node->Right(), node, scratch);
    AssignValue(node->Value, v);
    if (ValidVariable(k, vi)) AssignValue(k.Zmienne[vi]->First()->Value(), node->Value);
    VariableChanged(vi);
    return true;
  }
  if (target->Kind == nkStructure) {
    if (!k.DynamicStructures) {
      k.RunTimeError("Structure out of bound error (dynamic structures are off)");
      return false;
    }
    // Structures have no storage: the value stays the assignment's own and nothing is stored.
    const Variant &v = ValueOf(node->Right(), node, scratch);
    AssignValue(node->Value, v);
    return true;
  }
  k.RunTimeError("Assignment error. Cannot assign value to value.");
  return false;
}

}  // namespace quilo
