// The console of the analysis panel without its edit: the prompt, the history of typed lines,
// the answer a running algorithm waits for and the immediate evaluation of an expression.
// The console's text is UTF-8 as the user typed it; the interpreter gets code page 1250.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "language/KompilatorVX.h"

namespace quilo {

inline constexpr int MaxConsoleHistory = 20;
inline constexpr const char *kConsolePrompt = ">";
inline constexpr const char *kConsoleInputPrompt = "?";

// An immediate evaluation: the interpreter's error lines (code page 1250, CR LF between lines),
// empty when it succeeded, else the value's text.
struct TImmediateResult {
  std::string Errors;
  std::string ValueText;  // code page 1250
};
TImmediateResult EvaluateImmediately(TKompilatorVX &kompilator, const std::string &cp1250, bool autoDeclare);

class TConsole {
 public:
  explicit TConsole(TKompilatorVX &kompilator) : Kompilator(kompilator) {}

  TKompilatorVX &Kompilator;

  // ">" while the console evaluates, "?" while a running algorithm waits for a value.
  std::string Prompt = kConsolePrompt;
  // A running algorithm waits for the Answer (code page 1250; empty when the entry was cancelled).
  bool InputMode = false;
  std::string Answer;

  // The caret may not go left of, or delete back into, the prompt.
  bool CaretAtPrompt(int column) const { return column <= static_cast<int>(Prompt.size()); }

  // The last MaxConsoleHistory lines entered, oldest first; the walk starts after the newest.
  const std::vector<std::string> &History() const { return history_; }
  int HistoryIndex() const { return historyIndex_; }
  void ClearHistory();
  void PushHistory(std::string line);
  // A step back or forth through the history: the line to show after the prompt, or null when
  // the line stays as it is.
  const std::string *Older();
  const std::string *Newer();

  // Esc: a waiting read gets an empty answer; true when one waited (the caller then ends it).
  bool CancelInput();
  // The end of a waiting read; true when one waited.
  bool EndInput();
  // Enter on the line typed after the prompt: the line joins the history; a waiting read takes
  // it as its answer (true: the caller then ends the read), else it is evaluated and Shown is
  // the text to show under it (false). The prompt is ">" again either way.
  bool Enter(const std::string &line, std::string &Shown);

  // "Result = " and the value, "Executed." for a value without text, or the error lines
  // (lines joined by "\n", blanks trimmed at both ends).
  std::string Evaluate(const std::string &line);

 private:
  std::vector<std::string> history_;
  int historyIndex_ = 0;
};

}  // namespace quilo
