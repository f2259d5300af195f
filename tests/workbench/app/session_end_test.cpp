// The main window's ends that the user did not ask for through Quit: the desktop session's logout,
// and the copies kept while it runs that the next start offers after a crash.
#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>
#include <filesystem>
#include <set>

#include "AppMain.h"
#include "tests/support/Blocks.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/FileBytes.h"
#include "workbench/document/RecoveryCopies.h"

namespace quilo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char *kQuitQuestion =
    "If you do not save your algorithm, it will be lost.\rDo you want to save the algorithm?";

class FakeSession : public Tmain::TSessionEnd {
 public:
  explicit FakeSession(bool allows) : allows_(allows) {}
  bool AllowsInteraction() override { return allows_; }
  void Cancel() override { ++cancelled; }
  void Release() override { ++released; }
  int cancelled = 0, released = 0;

 private:
  bool allows_;
};

std::set<std::string> Names(const std::string &folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

class SessionEnd : public AppMainFixture {
 protected:
  void TearDown() override {
    if (window_) window_->EndRecovery();
    AppMainFixture::TearDown();
  }
  // The window with plan.alg open and edited (its last block's text), shown, its copies kept.
  AppMain &Edited(const std::string &text) {
    AppMain &w = MakeMain();
    Tobj block = Block(bkPrzetwarzanie, "x:=1").Sized(80, 40);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodeAlgorithm({block}, "1.0.0.0", bytes, nullptr));
    EXPECT_TRUE(ReplaceFileBytes(File("plan.alg"), bytes));
    EXPECT_TRUE(w.Documents.OpenAlgorithmFile(File("plan.alg")));
    Edit(w, text);
    w.StartRecovery();
    w.show();
    return w;
  }
  static void Edit(AppMain &w, const std::string &text) {
    w.Documents.Bloki.push_back(Block(bkPrzetwarzanie, text).Sized(80, 40).At(0, 100));
    w.Documents.ComputeDocumentExtents();
    w.Documents.PushUndoSnapshot();
  }
  std::string LastText(const std::string &path) const {
    std::vector<uint8_t> bytes;
    TBlockArray blocks;
    if (!ReadFileBytes(path, bytes) || !DecodeSnapshot(bytes, blocks) || blocks.empty()) return "?";
    return blocks.back().Kod;
  }
  int Questions() const {
    int n = 0;
    for (const MessageDialogRequest &r : presenter_.shown) n += r.Text == kQuitQuestion;
    return n;
  }
  static void SessionQuits() {
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
  }
};

// What the session manager's logout meets: the Quit questions when it lets the program ask, else
// the recovery copies; then the end it sends asks nothing again and writes no second copy.
TEST_F(SessionEnd, LogoutAsksTheQuitQuestionsOrWritesTheRecoveryCopies) {
  struct Case {
    const char *name;
    bool allows;
    int answer;
    int cancelled, questions;
    std::string onDisk;  // plan.alg's last block after the logout
    bool copy;           // plan.recovered.alg was written
    bool ends;           // the session's end then ends the program
  };
  const Case cases[] = {
      {"Cancel", true, drCancel, 1, 1, "x:=1", false, false},
      {"Yes", true, drYes, 0, 1, "edited", false, true},
      {"No", true, drNo, 0, 1, "x:=1", false, true},
      {"NoInteraction", false, drOk, 0, 0, "x:=1", true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AppMain &w = Edited("edited");
    presenter_.shown.clear();
    presenter_.answers = {c.answer};
    FakeSession session(c.allows);
    w.CommitSessionData(session);
    EXPECT_EQ(session.cancelled, c.cancelled);
    EXPECT_EQ(session.released, c.allows ? 1 : 0);
    EXPECT_EQ(Questions(), c.questions);
    EXPECT_EQ(LastText(File("plan.alg")), c.onDisk);
    EXPECT_EQ(Exists("plan.recovered.alg"), c.copy);
    EXPECT_EQ(w.terminated, 0) << "the program waits for the session's end";

    if (c.ends) {
      SessionQuits();
      EXPECT_EQ(w.terminated, 1);
      EXPECT_EQ(Questions(), c.questions) << "nothing is asked twice";
      EXPECT_FALSE(Exists("plan.recovered-2.alg"));
      EXPECT_EQ(Exists("plan.recovered.alg"), c.copy) << "what the user declined gets no copy";
    }
    w.EndRecovery();
    window_.reset();
    fs::remove(File("plan.recovered.alg"));
  }
}

TEST_F(SessionEnd, AnEditAfterTheSessionsQuestionsGetsItsCopyWhenTheSessionEndsTheProgram) {
  AppMain &w = Edited("edited");
  presenter_.answers = {drNo};
  FakeSession session(true);
  w.CommitSessionData(session);
  Edit(w, "later");
  SessionQuits();
  EXPECT_EQ(w.terminated, 1);
  EXPECT_EQ(LastText(File("plan.recovered.alg")), "later");
}

TEST_F(SessionEnd, TheWindowKeepsCopiesOfItsEditsAndDropsThemOnSave) {
  AppMain &w = Edited("edited");
  const QTimer *timer = w.findChild<QTimer *>("RecoveryTimer");
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->isActive());
  EXPECT_LE(timer->interval(), 3000) << "at most the last few seconds are lost";
  ASSERT_TRUE(w.Recovery() && w.Recovery()->Active());
  const std::string folder = w.Recovery()->Folder();
  EXPECT_EQ(folder.rfind(File("state/sessions/"), 0), 0u) << folder;
  w.KeepRecoveryCopies();
  ASSERT_EQ(Names(folder), (std::set<std::string>{"1-plan.alg"}));
  EXPECT_EQ(LastText(folder + "1-plan.alg"), "edited");
  w.ActionZapiszPlik->trigger();
  EXPECT_EQ(LastText(File("plan.alg")), "edited");
  EXPECT_TRUE(Names(folder).empty()) << "the copy goes with the save";
}

TEST_F(SessionEnd, TheStartOffersTheCopiesOfAProgramThatDidNotEndInOrder) {
  // What a crashed program leaves: its folder with a copy, and no lock held on it.
  fs::create_directories(File("state/sessions/4321-1"));
  Tobj block = Block(bkPrzetwarzanie, "lost work").Sized(80, 40);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeAlgorithm({block}, "1.0.0.0", bytes, nullptr));
  ASSERT_TRUE(ReplaceFileBytes(File("state/sessions/4321-1/3-plan.alg"), bytes));
  AppMain &w = MakeMain();
  w.StartRecovery();
  w.startUPtimerTimer();
  ASSERT_FALSE(presenter_.shown.empty());
  EXPECT_EQ(presenter_.shown.back().Caption, "Recovery copies");
  EXPECT_EQ(presenter_.shown.back().Text,
            "Documents with unsaved changes were written to:\r\n" + File("state/recovery/plan.recovered.alg"));
  EXPECT_EQ(LastText(File("state/recovery/plan.recovered.alg")), "lost work");
  presenter_.shown.clear();
  w.startUPtimerTimer();
  EXPECT_TRUE(presenter_.shown.empty()) << "offered once";
}

}  // namespace
}  // namespace quilo::test
