// One statement evaluated outside the compiled program, on the live program state: the
// console, the breakpoint dialog and the breakpoint check.
#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

#include "language/ExpressionParser.h"
#include "language/KompilatorVX.h"
#include "language/RunErrors.h"

namespace quilo {

Variant EvaluateBreakPointCondition(TKompilatorVX &k, const std::string &condition);

namespace {

// A breakpoint condition with nothing but blanks has no value to stop on.
constexpr const char *kMsgEmptyCondition = "Empty condition.";

// Expression mode for the scope's lifetime; an evaluation started from inside another one
// (an event of the outer one) gives the outer one its state back. `condition` names the
// breakpoint condition being evaluated, null for any other evaluation.
class ExpressionScope {
 public:
  ExpressionScope(TKompilatorVX &k, bool autoDeclare, const std::string *condition = nullptr)
      : k_(k), mode_(k.ExpressionMode), auto_(k.AutoDeclare), condition_(k.BreakPointCondition),
        errors_(std::move(k.ExpressionErrors)) {
    k.BreakPointCondition = condition;
    k.AutoDeclare = autoDeclare;
    k.ExpressionErrors.clear();
    k.ExpressionMode = true;
    ++k.StepDepth;
  }
  ~ExpressionScope() {
    --k_.StepDepth;
    k_.AutoDeclare = auto_;
    k_.ExpressionMode = mode_;
    k_.BreakPointCondition = condition_;
    k_.ExpressionErrors = std::move(errors_);
  }
  ExpressionScope(const ExpressionScope &) = delete;
  ExpressionScope &operator=(const ExpressionScope &) = delete;

 private:
  TKompilatorVX &k_;
  bool mode_, auto_;
  const std::string *condition_;
  std::string errors_;
};

// A failure of one stage becomes an error line of the evaluation.
template <class F>
void Stage(TKompilatorVX &k, F &&body) {
  if (!k.ExpressionErrors.empty()) return;
  Protected(body, [&](const char *message) { k.AddError(message, k.ProgramCounter); });
}

// Annotation, resolution, execution and the result of a parsed statement.
Variant RunParsed(TKompilatorVX &k, Trozkaz &command) {
  Stage(k, [&] { k.AnnotateTree(command.Tree(), nullptr); });
  Stage(k, [&] {
    if (k.AutoDeclare && k.OnVariableChange) k.OnVariableChange(&k, -1);
  });
  Stage(k, [&] { k.ResolveFunctions(command.Tree()); });
  Stage(k, [&] { command.Execute(); });
  Variant result;
  Stage(k, [&] {
    if (command.Tree()) command.EvaluateNode(command.Tree(), nullptr, result);
  });
  if (!k.ExpressionErrors.empty()) result = Variant::FromText("Error!");
  return result;
}

// The brackets, then the parse; each failure becomes an error line of the evaluation.
void ParseExpression(TKompilatorVX &k, Trozkaz &command, const std::string &text, TParseErrorInfo &info) {
  if (!TKompilatorVX::CheckBrackets(text)) k.AddError("Brackets do not match", k.ProgramCounter);
  Stage(k, [&] {
    bool failed = false;
    command.ParseStatement(text, info, &failed);
    if (failed) k.AddError(kMsgSyntaxError, k.ProgramCounter);
  });
}

}  // namespace

bool TKompilatorVX::CheckExpression(const std::string &Text, std::string &ErrorText) {
  Trozkaz command(this);
  ExpressionScope scope(*this, false);
  TParseErrorInfo info;
  ParseExpression(*this, command, Text, info);
  ErrorText = ExpressionErrors;
  return ErrorText.empty();
}

Variant TKompilatorVX::EvaluateExpression(const std::string &Text, TParseErrorInfo &ErrorInfo,
                                          std::string &ErrorText, bool AutoDeclare) {
  auto command = std::make_unique<Trozkaz>(this);
  ExpressionScope scope(*this, AutoDeclare);
  ParseExpression(*this, *command, Text, ErrorInfo);
  Variant result = Variant::FromText("Error!");
  if (ExpressionErrors.empty()) result = RunParsed(*this, *command);
  ErrorText = ExpressionErrors;
  return result;
}

namespace {

// The evaluation's error lines (and warnings) as the run's own entries against the command, then
// the end of the run, as any run-time error ends it. Warnings alone made the evaluation fail too:
// they are then its errors.
void ConditionFailed(TKompilatorVX &k, int32_t command) {
  static constexpr std::string_view kError = "Error: ", kWarning = "Warning: ";
  const std::string lines = k.ExpressionErrors;
  const bool anyError = lines.compare(0, kError.size(), kError) == 0 || lines.find("\rError: ") != std::string::npos;
  size_t start = 0;
  for (;;) {
    const size_t end = std::min(lines.find('\r', start), lines.size());
    std::string_view line(lines.data() + start, end - start);
    bool warning = false;
    if (line.starts_with(kError)) {
      line.remove_prefix(kError.size());
    } else if (line.starts_with(kWarning)) {
      line.remove_prefix(kWarning.size());
      warning = anyError;
    }
    k.ReportConditionFailure(std::string(line), command, warning);
    if (end == lines.size()) break;
    start = end + 1;
  }
  k.ZakonczWykonywanie();
}

}  // namespace

// The condition is parsed once per compilation; each check annotates, resolves and runs it
// exactly as EvaluateExpression would, without automatic declaration. A condition that cannot be
// evaluated (it does not parse, is empty, names what does not exist, fails while it runs) ends
// the run as a run-time error of the command at the breakpoint: it never passes silently.
Variant EvaluateBreakPointCondition(TKompilatorVX &k, const std::string &condition) {
  std::unique_ptr<Trozkaz> *cached = nullptr;
  for (auto &entry : k.ConditionCache)
    if (entry.first == condition) {
      cached = &entry.second;
      break;
    }
  if (!cached) {
    std::unique_ptr<Trozkaz> command;
    if (TKompilatorVX::CheckBrackets(condition)) {
      command = std::make_unique<Trozkaz>(&k);
      TParseErrorInfo info;
      try {
        bool failed = false;
        command->ParseStatement(condition, info, &failed);
        if (failed) command.reset();
      } catch (const std::exception &) {
        command.reset();
      }
    }
    k.ConditionCache.emplace_back(condition, std::move(command));
    cached = &k.ConditionCache.back().second;
  }
  const int32_t at = k.ProgramCounter;
  ExpressionScope scope(k, false, &condition);
  Variant result = Variant::FromText("Error!");
  if (!*cached) {
    // Parsed again only to say why: the run ends here.
    Trozkaz command(&k);
    TParseErrorInfo info;
    ParseExpression(k, command, condition, info);
    if (k.ExpressionErrors.empty()) k.AddError(kMsgSyntaxError, at);
  } else if (condition.find_first_not_of(" \t\r\n") == std::string::npos) {
    k.AddError(kMsgEmptyCondition, at);
  } else {
    result = RunParsed(k, **cached);
  }
  // A run-time error of the evaluation has ended the run and reported itself already.
  if (!k.ExpressionErrors.empty() && k.ProgramCounter == at) ConditionFailed(k, at);
  return result;
}

}  // namespace quilo
