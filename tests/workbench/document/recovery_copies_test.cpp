// Recovery copies: written with a fallback when a program ends unasked, and kept current in a
// locked folder per running program so that the next start can offer the work of one that crashed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "WorkbenchTestHost.h"
#include "workbench/document/RecoveryCopies.h"

namespace quilo::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string &folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

class RecoveryCopies : public ::testing::Test {
 protected:
  ScriptedHost host;
  TWorkbenchState ws{&host};
  TempDir dir;
  const std::string state = dir.File("state") + "/";

  // Opens a document of one block from its own file.
  void Open(const std::string &name) {
    WriteDocument(dir.File(name), {kDocBlock.Text("x:=1")});
    ASSERT_TRUE(ws.OpenAlgorithmFile(dir.File(name)));
  }
  // An edit of the active document, as the editor makes it: measured and kept in a snapshot.
  void Edit(const std::string &text) {
    ws.Bloki.push_back(kDocBlock.Text(text));
    ws.ComputeDocumentExtents();
    ws.PushUndoSnapshot();
  }
  std::string OnlyText(const std::string &path) {
    TBlockArray blocks;
    if (!DecodeSnapshot(ReadBytes(path), blocks) || blocks.empty()) return "?";
    return blocks.back().Kod;
  }
};

TEST_F(RecoveryCopies, KeptCopiesFollowTheEditsAndGoWhenTheDocumentIsSavedOrClosed) {
  Open("a.alg");
  Open("b.alg");
  TRecoverySession session(state);
  EXPECT_TRUE(session.Start().empty());
  ASSERT_TRUE(session.Active());
  session.Keep(ws);
  EXPECT_TRUE(Names(session.Folder()).empty()) << "nothing is modified yet";

  Edit("b1");
  ws.ActivateDocument(1);
  Edit("a1");
  session.Keep(ws);
  EXPECT_EQ(Names(session.Folder()), (std::set<std::string>{"1-a.alg", "2-b.alg"}));
  EXPECT_EQ(OnlyText(session.Folder() + "1-a.alg"), "a1");

  // Only a document changed since the last look is written again.
  fs::remove(session.Folder() + "2-b.alg");
  Edit("a2");
  session.Keep(ws);
  EXPECT_EQ(Names(session.Folder()), (std::set<std::string>{"1-a.alg"}));
  EXPECT_EQ(OnlyText(session.Folder() + "1-a.alg"), "a2");

  ASSERT_TRUE(ws.Zapisz1Click());
  session.Keep(ws);
  EXPECT_TRUE(Names(session.Folder()).empty()) << "a saved document needs no copy";

  ws.ActivateDocument(2);
  Edit("b2");
  session.Keep(ws);
  EXPECT_EQ(Names(session.Folder()), (std::set<std::string>{"2-b.alg"}));
  ASSERT_TRUE(ws.Zamknij1Click());
  session.Keep(ws);
  EXPECT_TRUE(Names(session.Folder()).empty()) << "a closed document needs no copy";

  session.End();
  EXPECT_TRUE(Names(state + "sessions").empty()) << "an end in order leaves nothing behind";
}

TEST_F(RecoveryCopies, TheNextStartTakesOverTheCopiesOfAProgramThatDiedAndLeavesALiveOnesAlone) {
  Open("plan.alg");
  Edit("mine");
  ws.Nowy1Click();
  Edit("new work");
  TRecoverySession live(state);
  live.Start();
  live.Keep(ws);

  // A program that keeps its copies and then dies without ending in order.
  const pid_t child = fork();
  if (child == 0) {
    TRecoverySession dying(state);
    dying.Start();
    dying.Keep(ws);
    _exit(dying.Active() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  TRecoverySession next(state);
  const std::vector<std::string> offered = next.Start();
  const std::string kept = KeptCopiesFolder(state);
  EXPECT_EQ(offered, (std::vector<std::string>{kept + "plan.recovered.alg", kept + "Nowy algorytm1.recovered.alg"}));
  EXPECT_EQ(OnlyText(kept + "plan.recovered.alg"), "mine");
  EXPECT_EQ(OnlyText(kept + "Nowy algorytm1.recovered.alg"), "new work");
  EXPECT_EQ(Names(live.Folder()), (std::set<std::string>{"1-plan.alg", "2-Nowy algorytm1.alg"}))
      << "the running program's copies stay where they are";
  EXPECT_EQ(Names(state + "sessions").size(), 4u) << "the two running programs' folders and locks";

  TRecoverySession later(state);
  EXPECT_TRUE(later.Start().empty()) << "what was offered is not offered again";
}

TEST_F(RecoveryCopies, CopiesAnEndWithoutQuestionsListedOrLeftAreOfferedAtTheNextStart) {
  Open("a.alg");
  Edit("a1");
  const std::string written = dir.File("a.recovered.alg");
  WriteDocument(written, {kDocBlock.Text("a1")});
  {
    TRecoverySession session(state);
    session.Start();
    session.Keep(ws);
    session.Announce({written, dir.File("gone.recovered.alg")});
    session.End();
  }
  {
    TRecoverySession session(state);
    EXPECT_EQ(session.Start(), (std::vector<std::string>{written})) << "a listed copy that is gone is not named";
    session.Keep(ws);
    session.End(true);  // a document got no copy: its kept copy stays
  }
  TRecoverySession session(state);
  EXPECT_EQ(session.Start(), (std::vector<std::string>{KeptCopiesFolder(state) + "a.recovered.alg"}));
  session.End();
  EXPECT_TRUE(Names(state + "sessions").empty());
}

TEST_F(RecoveryCopies, ACopyThatCannotGoBesideItsDocumentGoesToTheFallbackAndEveryDocumentWithoutOneIsNamed) {
  const std::string blocked = dir.File("file") + "/folder";  // below a plain file: unwritable, even for root
  WriteBytes(dir.File("file"), {1});
  fs::create_directories(dir.File("gone"));
  WriteDocument(dir.File("gone/plan.alg"), {kDocBlock.Text("x:=1")});
  ASSERT_TRUE(ws.OpenAlgorithmFile(dir.File("gone/plan.alg")));
  Edit("edited");
  fs::remove_all(dir.File("gone"));
  ws.Nowy1Click();
  Edit("new");

  struct Case {
    const char *name;
    std::string programFolder, fallback;
    bool copied;
  };
  const Case cases[] = {
      {"FallbackFolderIsMade", blocked, dir.File("fallback/recovery"), true},
      {"NoFolderAtAll", blocked, dir.File("file") + "/recovery", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TRecoveryCopy> copies = WriteRecoveryCopies(ws, c.programFolder, c.fallback);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].Document, dir.File("gone/plan.alg"));
    EXPECT_EQ(copies[1].Document, "Nowy algorytm1");
    if (c.copied) {
      EXPECT_EQ(copies[0].Path, c.fallback + "/plan.recovered.alg");
      EXPECT_EQ(copies[1].Path, c.fallback + "/Nowy algorytm1.recovered.alg");
      EXPECT_EQ(OnlyText(copies[0].Path), "edited");
      EXPECT_EQ(OnlyText(copies[1].Path), "new");
    } else {
      EXPECT_EQ(copies[0].Path, "");
      EXPECT_EQ(copies[1].Path, "");
    }
  }
}

}  // namespace
}  // namespace quilo::test
