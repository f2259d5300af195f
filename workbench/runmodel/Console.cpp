/*
 * Implements the console's history walk, the handling of a typed line and immediate evaluation.
 * Enter records the line, then either stores it as the waiting read's answer or passes it to
 * Evaluate. Evaluate converts the UTF-8 line to code page 1250, asks the interpreter through
 * EvaluateImmediately and turns the errors or the value back into UTF-8 text. PushHistory, Older
 * and Newer share the history index.
 */
#include "workbench/runmodel/Console.h"

#include "language/ValueRules.h"
#include "language/text/Cp1250.h"

namespace quilo {
namespace {

// The blanks the console trims: ASCII white space and the no-break space (0xA0 in code page 1250).
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || static_cast<unsigned char>(c) == 0xA0; }

// Moves both ends inward past blanks, so "  a\t" gives "a" and an all-blank string gives "".
std::string Trimmed(const std::string &s) {
  size_t first = 0, last = s.size();
  while (first < last && IsBlank(s[first])) ++first;
  while (last > first && IsBlank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// Drops each CR directly followed by LF, so "a\r\nb" becomes "a\nb"; a lone CR stays.
std::string WithNewlines(const std::string &s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) r += s[i];
  return r;
}

}  // namespace

TImmediateResult EvaluateImmediately(TKompilatorVX &kompilator, const std::string &cp1250, bool autoDeclare) {
  TImmediateResult r;
  TParseErrorInfo info;
  const Variant value = kompilator.EvaluateExpression(cp1250, info, r.Errors, autoDeclare);
  // The value's text is taken only when no error lines came back; otherwise ValueText stays empty.
  if (r.Errors.empty()) r.ValueText = ValueToText(value);
  return r;
}

void TConsole::ClearHistory() {
  history_.clear();
  historyIndex_ = 0;
}

void TConsole::PushHistory(std::string line) {
  const int before = static_cast<int>(history_.size());
  // At the limit the oldest line is erased first, so the history never grows past
  // MaxConsoleHistory.
  if (before >= MaxConsoleHistory) history_.erase(history_.begin());
  history_.push_back(std::move(line));
  historyIndex_ = before;
}

// Steps back unless already at index 0, where it keeps returning the oldest line; null only when
// the history is empty.
const std::string *TConsole::Older() {
  if (historyIndex_ > 0) --historyIndex_;
  return historyIndex_ < static_cast<int>(history_.size()) ? &history_[static_cast<size_t>(historyIndex_)] : nullptr;
}

// Steps forward up to one past the newest line; there it returns null and the typed line stays.
const std::string *TConsole::Newer() {
  const int count = static_cast<int>(history_.size());
  if (historyIndex_ < count) ++historyIndex_;
  return historyIndex_ < count ? &history_[static_cast<size_t>(historyIndex_)] : nullptr;
}

// Only empties the answer; InputMode stays on until the caller ends the read through EndInput.
bool TConsole::CancelInput() {
  if (!InputMode) return false;
  Answer.clear();
  return true;
}

bool TConsole::EndInput() {
  const bool waited = InputMode;
  InputMode = false;
  return waited;
}

// The line joins the history even when it answers a read; Shown is left untouched then.
bool TConsole::Enter(const std::string &line, std::string &Shown) {
  PushHistory(line);
  const bool answered = InputMode;
  if (answered)
    Answer = Utf8ToCp1250(line);
  else
    Shown = Evaluate(line);
  Prompt = kConsolePrompt;
  return answered;
}

std::string TConsole::Evaluate(const std::string &line) {
  const TImmediateResult r = EvaluateImmediately(Kompilator, Utf8ToCp1250(line), false);
  // Error lines get CR LF reduced to LF and their outer blanks trimmed before conversion to UTF-8.
  if (!r.Errors.empty()) return Cp1250ToUtf8(Trimmed(WithNewlines(r.Errors)));
  if (Trimmed(r.ValueText).empty()) return "Executed.";
  return "Result = " + Cp1250ToUtf8(r.ValueText);
}

}  // namespace quilo
