// A compiler with recording event handlers and a small way of writing flowcharts in tests.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "language/KompilatorVX.h"
#include "language/ValueRules.h"
#include "tests/support/Blocks.h"

namespace quilo::testing_support {

using test::Block;

// A small text length limit for the object's lifetime, so that tests reach it with short texts.
class SmallTextLimit {
 public:
  explicit SmallTextLimit(size_t limit) : saved_(TextLengthLimit()) { SetTextLengthLimit(limit); }
  ~SmallTextLimit() { SetTextLengthLimit(saved_); }
  SmallTextLimit(const SmallTextLimit &) = delete;
  SmallTextLimit &operator=(const SmallTextLimit &) = delete;

 private:
  size_t saved_;
};

// Records state and step events by name, writes as "name = value", and answers reads from a
// queue (an empty queue ends the run, as "Finish" does).
struct Harness {
  TKompilatorVX k;
  std::vector<std::string> events;
  std::vector<std::string> output;
  std::deque<std::string> answers;
  std::vector<std::string> asked;
  int variableEvents = 0;
  std::function<void(TStepKind)> onStep;
  std::function<void(TKompilatorState)> onState;
  std::function<void(const std::string &name, bool isOutput)> onInputOutput;

  Harness() {
    k.OnStateChange = [this](TObject *, TKompilatorState s) {
      events.push_back(StateName(s));
      if (onState) onState(s);
    };
    k.OnStep = [this](TObject *, TStepKind s) {
      events.push_back(StepName(s));
      if (onStep) onStep(s);
    };
    k.OnVariableChange = [this](TObject *, int32_t) { ++variableEvents; };
    k.OnInputOutput = [this](TObject *, const std::string &value, const std::string &name, bool isOutput,
                             bool &, std::string &answer) {
      if (onInputOutput) onInputOutput(name, isOutput);
      if (isOutput) {
        output.push_back(name + " = " + value);
        return;
      }
      asked.push_back(name);
      if (answers.empty()) {
        k.ZakonczWykonywanie();
        return;
      }
      answer = answers.front();
      answers.pop_front();
    };
  }

  // The compiler outlives the recorders only until here: its teardown sends ksCleared.
  ~Harness() {
    k.OnStateChange = nullptr;
    k.OnStep = nullptr;
    k.OnVariableChange = nullptr;
    k.OnInputOutput = nullptr;
  }
  Harness(const Harness &) = delete;
  Harness &operator=(const Harness &) = delete;

  bool Compile(const TBlockArray &blocks, std::vector<TBreakPoint> breakPoints = {}) {
    return k.Kompiluj(blocks, MakeBreakPointArray(std::move(breakPoints)), {});
  }
  // Compiles, resets and forgets the events so far.
  bool Prepare(const TBlockArray &blocks, std::vector<TBreakPoint> breakPoints = {}) {
    bool ok = Compile(blocks, std::move(breakPoints));
    k.Reset();
    events.clear();
    return ok;
  }
  std::string Text(const std::string &name) const {
    int32_t v = k.FindVariable(name);
    return v < 0 ? "<none>" : k.GetVariableText(v);
  }
  std::vector<std::string> StepsOnly() const {
    std::vector<std::string> r;
    for (const auto &e : events)
      if (e.rfind("sk", 0) == 0) r.push_back(e);
    return r;
  }
};

// start -> body (processing) -> end
inline TBlockArray Straight(const std::string &body) {
  return {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, body, 2), Block(bkKoniec, " ")};
}

// start -> i:=1 -> [i<=n] yes -> body -> back; no -> end
inline TBlockArray Loop(const std::string &init, const std::string &condition, const std::string &body) {
  return {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, init, 2),
          Block(bkWarunek, condition, 4, 3), Block(bkPrzetwarzanie, body, 2),
          Block(bkKoniec, " ")};
}

}  // namespace quilo::testing_support
