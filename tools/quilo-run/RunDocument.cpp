// A whole run from a terminal: read the document, compile, reset, run continuously, report.
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "exthost/ExtensionList.h"
#include "language/DecimalSeparator.h"
#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "language/RunErrors.h"
#include "language/ValueRules.h"
#include "language/Variables.h"
#include "language/text/Cp1250.h"
#include "tools/quilo-run/InputLine.h"
#include "tools/quilo-run/RunnerCommands.h"
#include "tools/quilo-run/StandardStreams.h"
#include "workbench/document/AlgDocument.h"
#include "workbench/runmodel/Console.h"
#include "workbench/runmodel/RunModel.h"

namespace quilo::runner {

namespace {

bool ParseInt(const std::string &s, int32_t &out) {
  if (s.empty() || s.size() > 10) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (s[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// The longest condition a breakpoint record holds.
constexpr size_t kMaxBreakPointCondition = 255;

// "B:L[:COND]"; the condition may hold colons of its own.
std::optional<TBreakPoint> ParseBreak(const std::string &arg) {
  const size_t c1 = arg.find(':');
  if (c1 == std::string::npos) return std::nullopt;
  const size_t c2 = arg.find(':', c1 + 1);
  TBreakPoint bp;
  if (!ParseInt(arg.substr(0, c1), bp.BlockIndex)) return std::nullopt;
  if (!ParseInt(arg.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1), bp.Line))
    return std::nullopt;
  bp.Enabled = true;
  if (c2 != std::string::npos) {
    bp.Conditional = true;
    bp.Condition = Utf8ToCp1250(arg.substr(c2 + 1));
  }
  return bp;
}

// The variable-list text: a huge text is shown in part, marked, and never copied whole.
std::string VariableLine(const TKompilatorVX &k, int32_t index) {
  bool cut = false;
  const std::string part = k.GetVariableText(index, kShownVariableTextLimit, cut);
  try {
    return Cp1250ToUtf8(part) + (cut ? kCutTextMark : "");
  } catch (const std::bad_alloc &) {
    return kCutTextMark;
  }
}

void PrintLines(std::ostream &to, const std::string &cp1250, char separator) {
  size_t start = 0;
  for (;;) {
    const size_t end = cp1250.find(separator, start);
    to << Cp1250ToUtf8(cp1250.substr(start, end == std::string::npos ? std::string::npos : end - start)) << '\n';
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// The run model's view from a terminal: the document to compile, reads from standard input,
// writes to out and, when asked, the state events.
class TerminalView : public TRunView {
 public:
  TerminalView(TKompilatorVX &k, const TBlockArray &blocks, TBreakPointArray points,
               const std::vector<TPlugInEntry> &extensions, std::istream &in, std::ostream &out, std::ostream *events)
      : k_(k),
        blocks_(blocks),
        points_(std::move(points)),
        extensions_(extensions),
        in_(in),
        out_(out),
        events_(events) {}
  const TBlockArray *Blocks() override { return &blocks_; }
  TBreakPointArray BreakPoints() override { return points_; }
  const std::vector<TPlugInEntry> &Extensions() override { return extensions_; }
  void StateReported(TKompilatorState state) override {
    if (events_) *events_ << StateName(state) << '\n';
  }
  void InputOutput(const std::string &value, const std::string &name, bool isOutput, bool &,
                   std::string &answer) override {
    answer.clear();
    if (isOutput) {
      out_ << Cp1250ToUtf8(name) << " = " << Cp1250ToUtf8(value) << '\n';
      return;
    }
    out_.flush();
    std::string line;
    TInputLine read = TInputLine::End;
    if (!inputEnded_) {
      // Only after a whole line is there more to read: not after a line cut short, nor when
      // memory ran out while it was read.
      inputEnded_ = true;
      read = ReadInputLine(in_, TextLengthLimit(), line);
      inputEnded_ = read != TInputLine::Line;
      if (read == TInputLine::Failed) inputFailure_ = StreamFailure(in_);
    }
    if (read == TInputLine::TooLong) ThrowOutOfMemory();  // no text may hold the answer: this read's error
    if (read != TInputLine::Line) {
      // A read left unanswered ends the run as "Finish" does; the run is no success for that.
      if (inputFailure_.empty()) unanswered_ = true;
      k_.ZakonczWykonywanie();
      return;
    }
    answer = Utf8ToCp1250(line);
  }
  // The system's reason why standard input could not be read, if it could not.
  const std::string &InputFailure() const { return inputFailure_; }
  // A read found the input ended.
  bool Unanswered() const { return unanswered_; }

 private:
  TKompilatorVX &k_;
  const TBlockArray &blocks_;
  TBreakPointArray points_;
  const std::vector<TPlugInEntry> &extensions_;
  std::istream &in_;
  std::ostream &out_;
  std::ostream *events_;
  bool inputEnded_ = false;
  bool unanswered_ = false;
  std::string inputFailure_;
};

// A condition that does not parse would never stop the run: refused with the parser's message, as
// the breakpoint dialog refuses it.
bool ConditionsParse(const std::vector<TBreakPoint> &points, std::ostream &err) {
  TKompilatorVX parser;
  bool ok = true;
  for (const TBreakPoint &bp : points) {
    std::string error;
    if (bp.Conditional && !parser.CheckExpression(bp.Condition, error)) {
      PrintLines(err, error, '\r');
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int OutOfMemory(std::ostream &err) {
  err << kMsgOutOfMemory << '\n';
  return kExitRunTimeError;
}

int RunDocument(const RunOptions &options, std::istream &in, std::ostream &out, std::ostream &err) {
  SetDecimalSeparator(options.decimalSeparator);

  TBlockArray blocks;
  if (options.document.empty()) {
    Tobj start, end;
    start.Kind = bkStart;
    start.Kod = " ";
    start.Link1 = 1;
    end.Kind = bkKoniec;
    end.Kod = " ";
    blocks = {start, end};
  } else {
    std::string notices;
    const bool ok = ReadAlgorithmFile(options.document, blocks, TLegacyStyleSettings{},
                                      [&](const std::string &, const std::string &text) {
                                        notices += Cp1250ToUtf8(text) + "\n";
                                      });
    if (!ok) {
      err << (notices.empty() ? "Cannot read the document.\n" : notices);
      return kExitUnreadable;
    }
  }

  std::vector<TBreakPoint> points;
  for (const std::string &arg : options.breaks) {
    std::optional<TBreakPoint> bp = ParseBreak(arg);
    if (!bp) {
      err << "quilo-run: --break needs B:L[:COND], not " << arg << "\n";
      return kExitUnreadable;
    }
    // Cut to what the record holds, it would be another condition than the one asked for.
    if (bp->Condition.size() > kMaxBreakPointCondition) {
      err << "quilo-run: the condition of --break " << bp->BlockIndex << ':' << bp->Line << " is "
          << bp->Condition.size() << " characters long; a breakpoint holds at most " << kMaxBreakPointCondition
          << "\n";
      return kExitRunTimeError;
    }
    points.push_back(*bp);
  }
  if (!ConditionsParse(points, err)) return kExitRunTimeError;

  std::unique_ptr<ExtensionHost> host;
  if (!options.programDir.empty()) {
    host = std::make_unique<ExtensionHost>(options.programDir);
    host->LoadExtensions();
  }

  int status = kExitOk;
  {
    TKompilatorVX k;
    k.DynamiczneTablice = options.dynamicArrays;
    k.WielkoscLiter = options.caseSensitive;
    const std::vector<TPlugInEntry> none;
    TerminalView view(k, blocks, MakeBreakPointArray(std::move(points)), host ? host->ExtensionList : none, in,
                      out, options.events ? &out : nullptr);
    TRunModel model(k, view);
    // A step turns running out of memory into its run-time error; anywhere else (compiling a huge
    // program, the reports) it ends the work with the same message, and the extensions still
    // hear of the end below.
    try {
      // Only when asked: a run without a step handler pays nothing for it.
      if (options.events) k.OnStep = [&out](TObject *, TStepKind s) { out << StepName(s) << '\n'; };

      if (options.listing) {
        const bool compiled = model.Compile();
        for (const std::string &row : k.ListProgram()) out << Cp1250ToUtf8(row) << '\n';
        for (const std::string &item : k.ListErrors()) err << Cp1250ToUtf8(item) << '\n';
        status = compiled ? kExitOk : kExitCompileFailed;
      } else if (model.RunAction(); model.CompileFailed()) {
        for (const std::string &item : k.ListErrors()) err << Cp1250ToUtf8(item) << '\n';
        status = kExitCompileFailed;
      } else {
        // Each stop is reported, then Run goes on from there as the workbench's Run does.
        while (model.AtBreakPoint()) {
          const int32_t pc = k.ProgramCounter;
          if (pc >= 0 && pc < k.CommandCount())
            out << "break " << k.Rozkazy[pc].BlockIndex << ':' << k.Rozkazy[pc].Line << " pc=" << pc << '\n';
          model.RunAction();
        }
        for (const std::string &item : k.ListErrors()) err << Cp1250ToUtf8(item) << '\n';
        if (!k.Bledy.empty()) status = kExitRunTimeError;

        if (options.vars)
          for (size_t i = 0; i < k.Zmienne.size(); ++i)
            out << Cp1250ToUtf8(k.Zmienne[i]->Name.view()) << '=' << VariableLine(k, static_cast<int32_t>(i)) << '\n';
        for (const std::string &expr : options.evals) {
          const TImmediateResult r = EvaluateImmediately(k, Utf8ToCp1250(expr), true);
          if (!r.Errors.empty()) {
            out << "Error!\n";
            PrintLines(out, r.Errors, '\r');
          } else {
            out << Cp1250ToUtf8(r.ValueText) << '\n';
          }
        }
        if (!view.InputFailure().empty()) {
          err << "Error: reading standard input failed: " << view.InputFailure() << '\n';
          status = kExitStreamFailed;
        } else if (view.Unanswered()) {
          err << "Error: the input ended before a read.\n";
          status = kExitInputEnded;
        }
      }
    } catch (const std::bad_alloc &) {
      status = OutOfMemory(err);
    } catch (const std::length_error &) {
      status = OutOfMemory(err);
    }
    // The run is over: the discarding of the compiled program is no event of it.
    k.OnStateChange = nullptr;
    k.OnStep = nullptr;
    k.Clear();  // tells the extensions while they are still loaded
  }
  if (host) host->UnloadExtensions();
  out.flush();
  return status;
}

}  // namespace quilo::runner
