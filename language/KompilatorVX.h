// The compiler and interpreter of the algorithm language: its commands, errors, variables,
// options and the five events through which it reports to the workbench.
//
// The methods are spread over one file per concern:
//   KompilatorVX.cpp      construction, teardown, errors and warnings
//   Variables.cpp         variables, cells, DIM, value lists and variable texts
//   Annotation.cpp        literals, variables and functions of compiled trees
//   StatementParser.cpp   statements into trees and node lists
//   NodeEvaluation.cpp    the value of one node
//   BuiltInFunctions.cpp  the built-in function table's computations
//   MicroStep.cpp         one node per step: keywords, operators, assignment
//   Executive.cpp         ending a run and the index check (the run control lives there too)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/BlockRecords.h"
#include "language/DecodedCommand.h"
#include "language/ExprTree.h"
#include "language/ExpressionParser.h"
#include "language/PlugInEntry.h"
#include "language/Variables.h"
#include "language/Variant.h"

namespace quilo {

enum TKompilatorState : uint8_t {
  ksStopped = 0,
  ksPaused = 2,
  ksRunning = 4,
  ksReady = 5,
  ksError = 6,
  ksBreakPoint = 7,
  ksCleared = 8,
};

// What Uruchom reports once the continuous run it is in has come to a stop.
enum TPendingState : uint8_t {
  psStop = 1,   // the run was ended: ksStopped
  psPause = 3,  // the run was paused: ksPaused
  psNone = 9,
};

enum TStepKind : uint8_t {
  skInstruction = 0,
  skMicroInstruction = 1,
  skStop = 2,
};

// The identifiers as text ("ksRunning", "skInstruction"), for event logs; "?" for any other value.
const char *StateName(TKompilatorState s);
const char *StepName(TStepKind s);

// Sender is the compiler, or the command (Trozkaz) for variable changes made by a statement
// and for conversions.
using TStateChangeEvent = std::function<void(TObject *Sender, TKompilatorState State)>;
using TVariableChangeEvent = std::function<void(TObject *Sender, int32_t Index)>;
using TStepEvent = std::function<void(TObject *Sender, TStepKind Kind)>;
using TInputOutputEvent = std::function<void(TObject *Sender, const std::string &Value,
                                             const std::string &Name, bool IsOutput, bool &Flag,
                                             std::string &Answer)>;
using TConversionEvent = std::function<void(TObject *Sender, int32_t FromBase, int32_t ToBase,
                                            const std::string &Text)>;
using TPollEvent = std::function<void(TObject *Sender)>;

inline constexpr int32_t kVariableAddressBase = 64000;

// One compiled statement.
class Trozkaz : public TObject {
 public:
  explicit Trozkaz(TKompilatorVX *owner) : Owner(owner) {}
  ~Trozkaz();
  Trozkaz(const Trozkaz &) = delete;
  Trozkaz &operator=(const Trozkaz &) = delete;
  // Nothing refers to a command by its address between two runs: the program's list may move
  // its commands while it is being built.
  Trozkaz(Trozkaz &&o) noexcept;
  Trozkaz &operator=(Trozkaz &&) = delete;

  // Statement parser. The report is the first item's for READ and WRITE; anyFailed, when
  // given, tells whether any expression of the statement failed to parse. The nodes go into
  // `chunks` when given (a program's storage), else into a block of the command's own.
  void ParseStatement(const std::string &text, TParseErrorInfo &errorInfo, bool *anyFailed = nullptr,
                      TNodeChunks *chunks = nullptr);
  // Frees the tree's nodes.
  void ClearTree();

  // Evaluation.
  void ResetValues();
  // All remaining steps of the command: from its decoded form in a program's run, one
  // micro-step per node otherwise.
  void Execute();
  // Execute from the decoded form, for a command not stepped part way (DecodedCommand.cpp).
  void RunDecoded();
  // Gives the command's decoded form.
  [[gnu::always_inline]] inline const TDecodedCommand &RunDecodedInline();
  // The same in a stretch of a run where nothing outside the interpreter can act between commands:
  // true, with `next` the command that follows (-1 where the program ends), when the command kept
  // to its decoded steps; false when the general path has to finish it, because something outside
  // may have run (a handler, an error) or the next command needs AdvancePc.
  [[gnu::always_inline]] inline bool RunQuietly(int32_t &next);
  void EvaluateNode(TwrTree *node, TwrTree *parent, Variant &result);
  bool MicroStep();
  // Micro-steps made and some left: the command goes on from where it stands.
  bool SteppedPartWay() const { return NodesDone > 0 && NodesDone < static_cast<int32_t>(Nodes.size()); }
  // Whether the root's value is the one its own step stored (an operator's), so that a
  // condition need not evaluate it again.
  bool RootHoldsItsValue() const {
    const TwrTree *root = Tree();
    return root && root->VariableIndex == -1 && root->Kind != nkFunction && root->Kind != nkArray;
  }

  // Fields ordered so that none needs padding: a document holds one command per statement.
  // The root: Nodes[0] once the statement is parsed.
  TwrTree *Tree() const { return Nodes.empty() ? nullptr : Nodes.front(); }
  // The fields that follow may sit in the list's tail: a document holds one command per statement.
  [[no_unique_address]] TNodeList Nodes;
  int32_t NodesDone = 0;
  int32_t Next = 0;
  int32_t Jump = 0;
  int32_t BlockKind = 0;
  int32_t BlockIndex = 0;
  int32_t Line = 0;
  int32_t Column = 0;
  int32_t Length = 0;  // of the statement's text
  uint32_t TextAt = 0;  // where the text starts in the program's CommandTexts
  TKompilatorVX *Owner = nullptr;
  // The statement as written (a condition's lines joined); empty for a command outside the program.
  std::string_view Text() const;

 private:
  // The decoded form (DecodedCommand.cpp).
  void Decode();
  bool DecodeOperand(TwrTree *node, TDecodedOperand &out);
  bool DecodeIndices(TwrTree *indexList, TDecodedStep &step, std::vector<TDecodedOperand> &indices);
  [[gnu::always_inline]] inline bool RunStep(const TDecodedStep &step);
  TInstancjaZmiennej *ExistingCell(const TDecodedStep &step);
  TInstancjaZmiennej *ExistingCell1(const TDecodedStep &step);
  bool GeneralStep(const TDecodedStep &step);
  bool CellsMoved(const TDecodedStep &step);
  template <TokenOp Op>
  bool BinaryStep(const TDecodedStep &step);
  template <TokenOp Op>
  bool NumberStep(const TDecodedStep &step, const Variant &a, const Variant &b);
  bool BinaryRest(const TDecodedStep &step, const Variant &a, const Variant &b);
  bool Store(const TDecodedStep &step, const Variant &value, Variant &cell);
  bool Watched(const TDecodedStep &step);
  // Gives the nodes from `step` on the values a reset gives them, before anything outside the
  // decoded steps may see them; `withOwn` includes the step's own node.
  void Settle(const TDecodedStep *step, bool withOwn);
  [[gnu::cold]] void Failed(const TDecodedStep *step);
  TDecodedHandle Decoded;

  // The value of a node without copying it where it already lives (a cell or a node);
  // `scratch` holds the values computed on the spot.
  const Variant &ValueOf(TwrTree *node, TwrTree *parent, Variant &scratch);
  // Fills Indices with the index values of an index expression.
  void CollectIndices(TwrTree *indexList);
  const Variant &EvaluateArrayElement(TwrTree *node);
  const Variant &EvaluateCall(TwrTree *node);
  void CallBuiltIn(TwrTree *node, const Variant *args, int32_t count, Variant &result);
  void CallExtension(TwrTree *node, const Variant *args, int32_t count, Variant &result);
  bool StepNode(TwrTree *node);
  bool StepDim(TwrTree *node);
  bool StepSet(TwrTree *node);
  bool StepRead(TwrTree *node);
  bool StepWrite(TwrTree *node);
  bool StepUnary(TwrTree *node);
  bool StepBinary(TwrTree *node);
  bool StepAssign(TwrTree *node);
  void VariableChanged(int32_t index);
};

class TBlad {
 public:
  std::string Message;
  int32_t CommandIndex = -1;
  int32_t BlockIndex = -1;
};

class TOstrzezenie {
 public:
  std::string Message;
  int32_t CommandIndex = -1;
  int32_t BlockIndex = -1;
};

class TKompilatorVX : public TObject {
 public:
  TKompilatorVX();
  ~TKompilatorVX();
  TKompilatorVX(const TKompilatorVX &) = delete;
  TKompilatorVX &operator=(const TKompilatorVX &) = delete;

  // Errors and warnings (as text lines in expression mode).
  void AddError(const std::string &message, int32_t commandIndex);
  // Past kMaxListedWarnings entries a warning is only counted in WarningsNotListed.
  void AddWarning(const std::string &message, int32_t commandIndex);
  static constexpr size_t kMaxListedWarnings = 1000;
  bool WarningListFull() const { return !ExpressionMode && Ostrzezenia.size() >= kMaxListedWarnings; }
  void ClearWarnings() {
    Ostrzezenia.clear();
    WarningsNotListed = 0;
  }
  // A run-time error of the current command: recorded, then the run ends.
  void RunTimeError(const std::string &message);
  // One line of what made the breakpoint condition under evaluation fail, recorded against the
  // command as the run's error (or warning), naming the condition.
  void ReportConditionFailure(const std::string &message, int32_t command, bool warning);

  // Variables.
  int32_t DeclareVariable(const std::string &name);
  int32_t FindVariable(const std::string &name) const;
  // False when the bounds were refused and nothing changed.
  bool DimInit(int32_t variableIndex, const std::vector<int32_t> &bounds);
  void AssignList(int32_t variableIndex, const std::string &text);
  // Never throws: when memory does not hold the whole text, the shown part, marked (below).
  std::string GetVariableText(int32_t index) const noexcept;
  // The same text cut to at most maxLength characters (cut tells); never throws, so that a text
  // of hundreds of megabytes can still be shown in part.
  std::string GetVariableText(int32_t index, size_t maxLength, bool &cut) const noexcept;
  static bool CheckBrackets(const std::string &text);
  void ClearVariables();
  // Changes whenever variables are dropped, so that decoded commands know their cells are gone.
  uint64_t VariableGeneration = 1;
  // Off: a continuous run steps every node as a micro-step does (to compare the two).
  bool DecodedCommands = true;

  // Annotation of compiled trees.
  void AnnotateAll();
  void AnnotateTree(TwrTree *node, TwrTree *parent);
  static Variant ParseLiteral(const std::string &text);
  void ResolveAll();
  void ResolveFunctions(TwrTree *node);

  // Executive (the part the interpreter needs).
  void ZakonczWykonywanie();
  bool CheckIndices();
  void Clear();

  // Compiler (Compiler.cpp).
  bool Kompiluj(const TBlockArray &Bloki, const TBreakPointArray &BreakPoints,
                const std::vector<TPlugInEntry> &Rozszerzenia);
  void CompileBlock(const Tobj &Block, int32_t BlockIndex);
  void AddCommand(const std::string &Text, int32_t BlockKind, int32_t BlockIndex, int32_t Line,
                  int32_t Column);
  // Gives the command of this program the text, stored after the texts of the commands before it
  // (its Length is the text's); std::length_error past 2^31 - 1 characters of the program.
  void SetCommandText(Trozkaz &command, std::string_view text);
  // The commands' texts one after another, without separators.
  std::string CommandTexts;
  int32_t FirstCommandOf(int32_t blockIndex) const;

  // Run control (RunControl.cpp). While a step is under way (any depth) only Wstrzymaj and
  // ZakonczWykonywanie act: compiling, resetting, clearing and further steps are refused.
  void Reset();
  void UruchomKrokPoKroku() { Reset(); }
  void Uruchom();
  void Wstrzymaj();
  bool NastepnyBlok();
  bool NastepnaInstrukcja();
  bool NastepnaMikroInstrukcja();
  void AdvancePc();
  // The continuous run's commands from their decoded forms, one after another, as long as no
  // command was stepped part way (DecodedCommand.cpp). Sets `stop` where a loop of instruction
  // steps would have stopped, `slow` where the next command needs the instruction step.
  void RunDecodedStream(bool &stop, bool &slow);
  // Whether a breakpoint stops the run at the command the program counter names.
  void CheckBreakPoints(bool &result);
  bool IsEmpty() const { return Zmienne.empty() && Rozkazy.empty(); }
  bool IsFinished() const { return ProgramCounter >= CommandCount(); }
  bool InsideStep() const { return StepDepth > 0; }

  // Listings, hints and immediate evaluation (Listings.cpp, ImmediateEvaluation.cpp).
  bool HasErrors() const { return !Bledy.empty(); }
  std::vector<std::string> ListErrors() const;
  std::vector<std::string> ListProgram() const;
  // One row of that listing, the one of command Command, into Row (what Row held is replaced,
  // its storage reused); false, with Row empty, for a command whose kind has no row.
  bool ListProgramRow(int32_t Command, std::string &Row) const;
  std::string ShowPseudocode() const;
  bool DescribeWord(const std::string &Word, std::string &Description);
  int32_t FindCommand(int32_t BlockIndex, int32_t Line) const;
  void GetCommandSpan(int32_t BlockIndex, int32_t Line, int32_t &Column, int32_t &Length) const;
  TwrTree *CurrentMicroNode() const;
  Variant EvaluateExpression(const std::string &Text, TParseErrorInfo &ErrorInfo,
                             std::string &ErrorText, bool AutoDeclare);
  // Parses an expression as EvaluateExpression does (no automatic declaration) without running
  // it; true when it parses, else ErrorText holds the error lines.
  bool CheckExpression(const std::string &Text, std::string &ErrorText);

  TStateChangeEvent OnStateChange;
  TVariableChangeEvent OnVariableChange;
  TStepEvent OnStep;
  TInputOutputEvent OnInputOutput;
  TConversionEvent OnConversion;
  // Sent between two commands of a run once every kPollInterval commands, with or without step
  // events: a caller that only needs to look at its own events now and then takes this instead
  // of OnStep, which costs every command its full bookkeeping.
  TPollEvent OnPoll;
  static constexpr int32_t kPollInterval = 64;
  int32_t PollCountdown = kPollInterval;
  [[gnu::noinline]] void Poll();
  // On: a change of one variable that OnVariableChange would hear of is gathered in
  // ChangedVariables instead (each index once until taken), so that a run need not stop at each
  // assignment; a new variable list (-1) is still sent at once.
  bool GatherVariableChanges = false;
  std::vector<int32_t> ChangedVariables;
  void NoteVariableChange(int32_t index) {
    if (static_cast<size_t>(index) < gathered_.size() && gathered_[static_cast<size_t>(index)]) return;
    GatherVariableChange(index);
  }
  // The gathered indexes, in the order of their first change; the gathering starts afresh.
  std::vector<int32_t> TakeChangedVariables();
  int32_t AnnotatedCommand = 0;
  bool BreakPointHit = false;
  TVariableTable Zmienne;
  TVariableNames VariableNames;  // the names of Zmienne, for DeclareVariable
  std::unique_ptr<TInstancjaZmiennej> FallbackInstance;
  // The compiled commands' trees; it goes after them (and is cleared only once they are gone).
  TNodeChunks TreeChunks;
  // The decoded form of every command with nothing to run; it goes after them too.
  TDecodedCommand NothingToRun;
  std::vector<Trozkaz> Rozkazy;  // by value: no allocation per command
  std::vector<TBlad> Bledy;
  std::vector<TOstrzezenie> Ostrzezenia;
  int64_t WarningsNotListed = 0;  // warnings past the list's bound; one line of ListErrors tells
  std::vector<TPlugInEntry> Rozszerzenia;
  std::string ExpressionErrors;
  bool ExpressionMode = false;
  std::vector<int32_t> Indices;
  std::vector<Variant> Arguments;
  int32_t ProgramCounter = kProgramEnded;
  bool DynamiczneTablice = true;
  bool DynamicStructures = true;
  bool WielkoscLiter = true;
  bool AutoDeclare = true;
  bool Running = false;
  TPendingState PendingState = psNone;
  int32_t SelectedError = -1;
  int32_t SelectedWarning = -1;
  int32_t SelectedCommand = -1;
  bool BreakPointSelected = false;
  int32_t SelectedBreakPointBlock = -1;
  int32_t SelectedBreakPointLine = -1;
  TBreakPointArray BreakPoints;
  int32_t LastBreakPointBlock = -1;
  int32_t LastBreakPointLine = -1;
  // The command whose micro-step is under way: its errors still name it after the step has
  // ended the run (and so the program counter), -1 outside a step.
  int32_t StepCommand = -1;
  int32_t StepDepth = 0;  // nesting of run steps and immediate evaluations under way
  // The breakpoint condition being evaluated, if any: its run-time error is the run's error.
  const std::string *BreakPointCondition = nullptr;
  // Breakpoint conditions parsed once per compilation, by their text (null: brackets do not match).
  std::vector<std::pair<std::string, std::unique_ptr<Trozkaz>>> ConditionCache;

  void SendState(TKompilatorState state) {
    if (OnStateChange) OnStateChange(this, state);
  }
  void SendStep(TStepKind kind) {
    if (OnStep) OnStep(this, kind);
  }
  void ResetSelection() {
    SelectedError = SelectedWarning = SelectedCommand = -1;
    BreakPointSelected = false;
  }
  int32_t CommandCount() const { return static_cast<int32_t>(Rozkazy.size()); }

 private:
  [[gnu::noinline]] void GatherVariableChange(int32_t index);
  std::vector<uint8_t> gathered_;  // by variable index: gathered since the last take
};

inline std::string_view Trozkaz::Text() const { return {Owner->CommandTexts.data() + TextAt, static_cast<size_t>(Length)}; }

// Errors raised after a step has ended the run still name the step's command.
struct TStepCommandScope {
  explicit TStepCommandScope(TKompilatorVX &k) : k(k), saved(k.StepCommand) { k.StepCommand = k.ProgramCounter; }
  ~TStepCommandScope() { k.StepCommand = saved; }
  TStepCommandScope(const TStepCommandScope &) = delete;
  TStepCommandScope &operator=(const TStepCommandScope &) = delete;
  TKompilatorVX &k;
  int32_t saved;
};

}  // namespace quilo
