// A host that answers the workbench's questions from a script and records what it was asked.
#pragma once

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <fstream>

#include "tests/support/Blocks.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/WorkbenchState.h"

namespace quilo::test {

// The caption and text of one prompt, as the workbench passed them.
struct Question {
  std::string caption, text;
};

// Each question answers from the front of its queue and records what was asked, in order, so a
// test queues answers before acting and checks the recorded lists after.
class ScriptedHost : public TWorkbenchHost {
 public:
  // A question asked after its queue has run out is answered with mrNo.
  std::deque<int> yesNoCancelAnswers, yesNoAnswers;
  std::deque<std::vector<std::string>> openChoices;
  // A nullopt entry stands for a cancelled save dialog; an empty queue also gives nullopt.
  std::deque<std::optional<std::string>> saveChoices;
  // The same answer is given to every overwrite question.
  bool overwriteAnswer = true;
  std::vector<Question> yesNoCancelAsked, yesNoAsked, notices;
  std::vector<std::string> overwriteAsked;
  std::vector<std::string> overwriteOpenAs;  // the open document named in each question
  std::vector<std::string> snapshotFailures;
  bool pasteEnabled = false, selectionEnabled = false;
  int clipboardUpdates = 0;
  std::string caption;

  int AskYesNoCancel(const std::string &c, const std::string &t) override {
    yesNoCancelAsked.push_back({c, t});
    return Pop(yesNoCancelAnswers, mrNo);
  }
  // The third argument is ignored.
  int AskYesNo(const std::string &c, const std::string &t, int) override {
    yesNoAsked.push_back({c, t});
    return Pop(yesNoAnswers, mrNo);
  }
  // Every notice is recorded and answered with mrOk.
  int ShowInfoMessage(const std::string &c, const std::string &t) override {
    notices.push_back({c, t});
    return mrOk;
  }
  // An empty queue means the user chose no files.
  std::vector<std::string> ChooseFilesToOpen() override {
    if (openChoices.empty()) return {};
    auto r = openChoices.front();
    openChoices.pop_front();
    return r;
  }
  std::optional<std::string> ChooseFileToSave() override {
    if (saveChoices.empty()) return std::nullopt;
    auto r = saveChoices.front();
    saveChoices.pop_front();
    return r;
  }
  bool ConfirmOverwrite(const std::string &path, const std::string &openAs) override {
    overwriteAsked.push_back(path);
    overwriteOpenAs.push_back(openAs);
    return overwriteAnswer;
  }
  // Keeps only the latest state of the two actions, while the counter shows how many updates there
  // were.
  void ClipboardActionsChanged(bool paste, bool selection) override {
    pasteEnabled = paste;
    selectionEnabled = selection;
    ++clipboardUpdates;
  }
  void SnapshotFailed(const std::string &why) override { snapshotFailures.push_back(why); }
  void SetCaption(const std::string &c) override { caption = c; }

 private:
  // Pops and returns the front answer, or returns the fallback without changing an empty queue.
  static int Pop(std::deque<int> &q, int fallback) {
    if (q.empty()) return fallback;
    int r = q.front();
    q.pop_front();
    return r;
  }
};

// The documents' blocks: 80 by 40, light yellow, in Courier New 9.
inline const BlockBuilder kDocBlock = Block(bkPrzetwarzanie).Sized(80, 40).Fill(0xBBFFFF).Font("Courier New", 9);

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  // The static counter together with the process id gives each instance its own folder name, even
  // across processes running at once; remove_all clears anything left over under that name.
  TempDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("quilo-docs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  // Every entry first gets the owner's permissions back, so folders a test made read-only can
  // still be removed; the error_code overloads keep the destructor from throwing.
  ~TempDir() {
    std::error_code ec;
    for (auto &e : std::filesystem::recursive_directory_iterator(path_, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string &name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Reads the whole file as raw bytes, giving an empty vector when it cannot be opened.
inline std::vector<uint8_t> ReadBytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The encoder's result and message are not checked; the file receives whatever bytes the encoder
// left in the buffer.
inline void WriteDocument(const std::string &path, const TBlockArray &blocks) {
  std::vector<uint8_t> bytes;
  std::string why;
  EncodeAlgorithm(blocks, "1.0.0.0", bytes, &why);
  WriteBytes(path, bytes);
}

}  // namespace quilo::test
