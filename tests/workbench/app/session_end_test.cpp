// The main window's ends that the user did not ask for through Quit: the desktop session's logout,
// and the copies kept while it runs that the next start offers after a crash.
#include <gtest/gtest.h>

#include <QAction>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <fstream>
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
  ASSERT_EQ(Names(folder), (std::set<std::string>{"1-plan.alg", "1.source", "announced"}))
      << "the copy, the document it is made from, and the room for a list of copies";
  EXPECT_EQ(LastText(folder + "1-plan.alg"), "edited");
  w.ActionZapiszPlik->trigger();
  EXPECT_EQ(LastText(File("plan.alg")), "edited");
  EXPECT_EQ(Names(folder), (std::set<std::string>{"announced"})) << "the copy goes with the save";
}

// What a crashed program leaves: its folder with its copies and the documents they were made
// from, and no lock held on it.
void LeaveDeadFolder(const std::string &folder, const std::vector<std::pair<std::string, std::string>> &copies) {
  fs::create_directories(folder);
  int id = 1;
  for (const auto &[name, source] : copies) {
    Tobj block = Block(bkPrzetwarzanie, "lost " + name).Sized(80, 40);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeAlgorithm({block}, "1.0.0.0", bytes, nullptr));
    ASSERT_TRUE(ReplaceFileBytes(folder + std::to_string(id) + "-" + name + ".alg", bytes));
    ASSERT_TRUE(ReplaceFileBytes(folder + std::to_string(id) + ".source",
                                 std::vector<uint8_t>(source.begin(), source.end())));
    ++id;
  }
}

TEST_F(SessionEnd, TheStartOffersTheCopiesOfAProgramThatDidNotEndInOrder) {
  LeaveDeadFolder(File("state/sessions/4321-1/"), {{"plan", File("plan.alg")}});
  AppMain &w = MakeMain();
  w.StartRecovery();
  w.startUPtimerTimer();
  ASSERT_FALSE(presenter_.shown.empty());
  EXPECT_EQ(presenter_.shown.back().Caption, "Recovery copies");
  EXPECT_EQ(presenter_.shown.back().Text, "Documents with unsaved changes were written to:\r\n" +
                                              File("state/recovery/plan.recovered.alg") + " (from " +
                                              File("plan.alg") + ")");
  EXPECT_EQ(LastText(File("state/recovery/plan.recovered.alg")), "lost plan");
  presenter_.shown.clear();
  w.startUPtimerTimer();
  EXPECT_TRUE(presenter_.shown.empty()) << "offered once";
}

// Two documents of the same name in different folders, and one never saved: each copy is named
// with the document it was made from.
TEST_F(SessionEnd, EachOfferedCopyNamesTheDocumentItWasMadeFrom) {
  LeaveDeadFolder(File("state/sessions/4321-1/"), {{"lesson", File("math/lesson.alg")},
                                                   {"lesson", File("physics/lesson.alg")},
                                                   {"Nowy algorytm1", ""}});
  AppMain &w = MakeMain();
  w.StartRecovery();
  w.startUPtimerTimer();
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Text,
            "Documents with unsaved changes were written to:\r\n" + File("state/recovery/lesson.recovered.alg") +
                " (from " + File("math/lesson.alg") + ")\r\n" + File("state/recovery/lesson.recovered-2.alg") +
                " (from " + File("physics/lesson.alg") + ")\r\n" +
                File("state/recovery/Nowy algorytm1.recovered.alg") + " (never saved)");
  EXPECT_EQ(LastText(File("state/recovery/lesson.recovered-2.alg")), "lost lesson");
}

// A start whose message was not answered (the program ended while it showed, or before) has
// shown nothing: the next start names the same copies, until a start's message is answered.
TEST_F(SessionEnd, TheCopiesAreNamedAgainUntilAStartsMessageWasAnswered) {
  struct Case {
    const char *name;
    bool showMessage;  // the start-up's message comes before the end
    bool endWhileShown;
    bool namedAgain;
  };
  const Case cases[] = {
      {"Answered", true, false, false},
      {"EndedWhileTheMessageShowed", true, true, true},
      {"EndedBeforeTheMessage", false, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(File("state"));
    LeaveDeadFolder(File("state/sessions/4321-1/"), {{"plan", File("plan.alg")}});
    const std::string expected = "Documents with unsaved changes were written to:\r\n" +
                                 File("state/recovery/plan.recovered.alg") + " (from " + File("plan.alg") + ")";
    {
      AppMain &w = MakeMain();
      w.StartRecovery();
      presenter_.shown.clear();
      presenter_.fallback = [&](const MessageDialogRequest &) {
        if (c.endWhileShown) w.EndBySignal(SIGTERM);
        return int(drOk);
      };
      if (c.showMessage) w.startUPtimerTimer();
      presenter_.fallback = nullptr;
      EXPECT_EQ(presenter_.shown.size(), c.showMessage ? 1u : 0u);
      w.EndRecovery();
      window_.reset();
    }
    AppMain &next = MakeMain();
    next.StartRecovery();
    presenter_.shown.clear();
    next.startUPtimerTimer();
    if (c.namedAgain) {
      ASSERT_EQ(presenter_.shown.size(), 1u);
      EXPECT_EQ(presenter_.shown[0].Text, expected);
    } else {
      EXPECT_TRUE(presenter_.shown.empty());
    }
    next.EndRecovery();
    window_.reset();
    AppMain &last = MakeMain();
    last.StartRecovery();
    presenter_.shown.clear();
    last.startUPtimerTimer();
    EXPECT_TRUE(presenter_.shown.empty()) << "a start that showed them was answered";
    last.EndRecovery();
    window_.reset();
  }
}

// Ten thousand copies left by a program: the message names the first ones and says how many
// more are in which folder, so that it fits on the screen.
TEST_F(SessionEnd, TheMessageNamesTheFirstCopiesAndHowManyMoreThereAre) {
  const std::string folder = File("state/sessions/4321-1/");
  fs::create_directories(folder);
  Tobj block = Block(bkPrzetwarzanie, "stale").Sized(80, 40);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodeAlgorithm({block}, "1.0.0.0", bytes, nullptr));
  constexpr int kCopies = 10000;
  for (int i = 1; i <= kCopies; ++i)
    std::ofstream(folder + std::to_string(i) + "-lesson.alg", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  AppMain &w = MakeMain();
  w.StartRecovery();
  w.startUPtimerTimer();
  ASSERT_EQ(presenter_.shown.size(), 1u);
  std::vector<std::string> lines;
  const std::string &text = presenter_.shown[0].Text;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 12u) << text.substr(0, 2000);
  EXPECT_EQ(lines[1], File("state/recovery/lesson.recovered.alg"));
  EXPECT_EQ(lines[10], File("state/recovery/lesson.recovered-10.alg"));
  EXPECT_EQ(lines[11], "and " + std::to_string(kCopies - 10) + " more in " + File("state/recovery"));
  EXPECT_EQ(Names(File("state/recovery")).size(), size_t(kCopies)) << "every copy is kept";
}

// A state folder that cannot be used: the start says so once, naming the folder and why, and
// what a link there leads to stays as it is.
TEST_F(SessionEnd, TheStartSaysOnceWhenTheStateFolderCannotBeUsed) {
  struct Case {
    const char *name;
    std::string spoiled;  // under the test's folder
    bool link;
    std::string reason;
  };
  const Case cases[] = {
      {"StateFolderIsAFile", "state", false, "a file stands in its place"},
      {"SessionsIsAFile", "state/sessions", false, "a file stands in its place"},
      {"SessionsIsALink", "state/sessions", true, "it is a link"},
      {"RecoveryIsALink", "state/recovery", true, "it is a link"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(File("state"));
    fs::remove_all(File("proj"));
    // A user's project: a folder of their work, in which a start must touch nothing.
    fs::create_directories(File("proj/thesis"));
    Write("proj/thesis/chapter1.alg", "chapter");
    Write("proj/thesis/.gitignore", "*");
    fs::create_directories(File("state"));
    if (c.spoiled != "state") LeaveDeadFolder(File("state/sessions/4321-1/"), {{"plan", File("plan.alg")}});
    fs::remove_all(File(c.spoiled));
    if (c.link)
      fs::create_directory_symlink(File("proj"), File(c.spoiled));
    else
      Write(c.spoiled, "x");

    AppMain &w = MakeMain();
    presenter_.shown.clear();
    w.StartRecovery();
    w.startUPtimerTimer();
    ASSERT_FALSE(presenter_.shown.empty());
    EXPECT_EQ(presenter_.shown.back().Caption, "Recovery copies");
    EXPECT_EQ(presenter_.shown.back().Text, "Recovery copies cannot be kept after a crash: the folder\r\n" +
                                                File(c.spoiled) + "/\r\ncannot be used (" + c.reason + ").");
    presenter_.shown.clear();
    w.KeepRecoveryCopies();
    w.startUPtimerTimer();
    EXPECT_TRUE(presenter_.shown.empty()) << "said once";
    w.EndRecovery();
    window_.reset();
    EXPECT_EQ(Names(File("proj")), (std::set<std::string>{"thesis"}));
    EXPECT_EQ(Names(File("proj/thesis")), (std::set<std::string>{"chapter1.alg", ".gitignore"}));
    EXPECT_EQ(Text("proj/thesis/chapter1.alg"), "chapter");
  }
}

}  // namespace
}  // namespace quilo::test
