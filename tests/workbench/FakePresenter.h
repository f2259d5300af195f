// The message boxes of the workbench tests: every request is kept in `shown`; the answers come
// from `answers` in turn, then from `fallback` when it is set, else `answer`.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "workbench/services/MessageDialogs.h"

namespace quilo::test {

class FakePresenter : public DialogPresenter {
 public:
  FakePresenter() = default;
  explicit FakePresenter(int defaultAnswer) : answer(defaultAnswer) {}

  int Present(const MessageDialogRequest &request) override {
    shown.push_back(request);
    if (!answers.empty()) {
      const int a = answers.front();
      answers.pop_front();
      return a;
    }
    return fallback ? fallback(request) : answer;
  }

  std::vector<MessageDialogRequest> shown;
  std::deque<int> answers;
  int answer = drOk;
  std::function<int(const MessageDialogRequest &)> fallback;
};

}  // namespace quilo::test
