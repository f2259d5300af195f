// Recovery copies: written with a fallback when a program ends unasked, and kept current in a
// locked folder per running program so that the next start can offer the work of one that crashed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "WorkbenchTestHost.h"
#include "workbench/document/FileBytes.h"
#include "workbench/document/RecoveryCopies.h"

namespace quilo {
void PrintTo(const TOfferedCopy &copy, std::ostream *os) { *os << copy.Path << " from \"" << copy.Source << "\""; }
}  // namespace quilo

namespace quilo::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string &folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

// The copies among them.
std::set<std::string> Copies(const std::string &folder) {
  std::set<std::string> names;
  for (const std::string &name : Names(folder))
    if (fs::path(name).extension() == ".alg") names.insert(name);
  return names;
}

// Everything below the folder as it stands: each entry's kind and content, a link's target.
std::map<std::string, std::string> Tree(const std::string &folder) {
  std::map<std::string, std::string> tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path &path = it->path();
    const std::string name = path.lexically_relative(folder).string();
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
      tree[name] = "link " + fs::read_symlink(path).string();
    } else if (fs::is_regular_file(status)) {
      const std::vector<uint8_t> bytes = ReadBytes(path.string());
      tree[name] = "file " + std::string(bytes.begin(), bytes.end());
    } else {
      tree[name] = fs::is_directory(status) ? "folder" : "other";
    }
  }
  return tree;
}

std::string Root(const TempDir &folder) { return fs::path(folder.File("x")).parent_path().string(); }

std::vector<std::string> Paths(const std::vector<TOfferedCopy> &copies) {
  std::vector<std::string> paths;
  for (const TOfferedCopy &copy : copies) paths.push_back(copy.Path);
  return paths;
}

// Runs the body in a child process as a user whom a folder's permissions stop: the test's own
// user, or "nobody" when the tests run as root, whom they do not stop (tree is handed to it).
// The body returns what went wrong, empty when nothing did.
std::string AsUser(const std::string &tree, const std::function<std::string()> &body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    if (::geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      std::error_code ec;
      (void)::lchown(tree.c_str(), kNobody, kNobody);
      for (const auto &entry : fs::recursive_directory_iterator(tree, ec))
        (void)::lchown(entry.path().c_str(), kNobody, kNobody);
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) result = "not nobody";
    }
    if (result.empty()) result = body();
    if (result.empty()) result = "ok";
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) result.append(buffer, size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (result.empty()) return "the child ended without a word";
  return result == "ok" ? std::string() : result;
}

class RecoveryCopies : public ::testing::Test {
 protected:
  ScriptedHost host;
  TWorkbenchState ws{&host};
  TempDir dir;
  const std::string state = dir.File("state") + "/";
  const std::string kept = dir.File("state") + "/recovery/";

  // Opens a document of one block from its own file.
  void Open(const std::string &name) {
    fs::create_directories(fs::path(dir.File(name)).parent_path());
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
  // A program that keeps its copies of the documents and then dies without ending in order.
  void DiesAfterKeeping() {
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
  }
  // What a program that did not end in order leaves: its folder, without its lock.
  std::string DeadFolder(const std::string &name = "4321-1") {
    const std::string folder = state + "sessions/" + name + "/";
    fs::create_directories(folder);
    return folder;
  }
};

TEST_F(RecoveryCopies, KeptCopiesFollowTheEditsAndGoWhenTheDocumentIsSavedOrClosed) {
  Open("a.alg");
  Open("b.alg");
  TRecoverySession session(state);
  EXPECT_TRUE(session.Start().empty());
  ASSERT_TRUE(session.Active());
  session.Keep(ws);
  EXPECT_TRUE(Copies(session.Folder()).empty()) << "nothing is modified yet";

  Edit("b1");
  ws.ActivateDocument(1);
  Edit("a1");
  session.Keep(ws);
  EXPECT_EQ(Copies(session.Folder()), (std::set<std::string>{"1-a.alg", "2-b.alg"}));
  EXPECT_EQ(OnlyText(session.Folder() + "1-a.alg"), "a1");

  // Only a document changed since the last look is written again.
  fs::remove(session.Folder() + "2-b.alg");
  Edit("a2");
  session.Keep(ws);
  EXPECT_EQ(Copies(session.Folder()), (std::set<std::string>{"1-a.alg"}));
  EXPECT_EQ(OnlyText(session.Folder() + "1-a.alg"), "a2");

  ASSERT_TRUE(ws.Zapisz1Click());
  session.Keep(ws);
  EXPECT_TRUE(Copies(session.Folder()).empty()) << "a saved document needs no copy";

  ws.ActivateDocument(2);
  Edit("b2");
  session.Keep(ws);
  EXPECT_EQ(Copies(session.Folder()), (std::set<std::string>{"2-b.alg"}));
  ASSERT_TRUE(ws.Zamknij1Click());
  session.Keep(ws);
  EXPECT_TRUE(Copies(session.Folder()).empty()) << "a closed document needs no copy";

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
  DiesAfterKeeping();

  TRecoverySession next(state);
  const std::vector<TOfferedCopy> offered = next.Start();
  EXPECT_EQ(offered, (std::vector<TOfferedCopy>{{kept + "plan.recovered.alg", dir.File("plan.alg")},
                                                {kept + "Nowy algorytm1.recovered.alg", ""}}));
  EXPECT_EQ(OnlyText(kept + "plan.recovered.alg"), "mine");
  EXPECT_EQ(OnlyText(kept + "Nowy algorytm1.recovered.alg"), "new work");
  EXPECT_EQ(Copies(live.Folder()), (std::set<std::string>{"1-plan.alg", "2-Nowy algorytm1.alg"}))
      << "the running program's copies stay where they are";
  std::set<std::string> folders;
  for (const std::string &name : Names(state + "sessions"))
    if (fs::is_directory(state + "sessions/" + name)) folders.insert(name);
  EXPECT_EQ(folders.size(), 2u) << "the two running programs' folders";

  next.Shown(offered);
  TRecoverySession later(state);
  EXPECT_TRUE(later.Start().empty()) << "what was shown is not offered again";
}

// A start that ends before the user answered its message has shown nothing: every later start
// names those copies until one has shown them.
TEST_F(RecoveryCopies, CopiesAreOfferedAtEveryStartUntilOneHasShownThem) {
  Open("math/lesson.alg");
  Edit("math");
  Open("physics/lesson.alg");
  Edit("physics");
  DiesAfterKeeping();
  const std::vector<TOfferedCopy> expected{{kept + "lesson.recovered.alg", dir.File("math/lesson.alg")},
                                           {kept + "lesson.recovered-2.alg", dir.File("physics/lesson.alg")}};
  EXPECT_EQ(OnlyText(expected[0].Path), "?") << "not kept yet";
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    TRecoverySession session(state);
    EXPECT_EQ(session.Start(), expected) << "each named with the document it was made from";
  }
  EXPECT_EQ(OnlyText(expected[0].Path), "math");
  EXPECT_EQ(OnlyText(expected[1].Path), "physics");
  {
    TRecoverySession session(state);
    const std::vector<TOfferedCopy> offered = session.Start();
    session.Shown({offered[0]});
  }
  {
    TRecoverySession session(state);
    EXPECT_EQ(session.Start(), (std::vector<TOfferedCopy>{expected[1]})) << "only the copy not shown yet";
    session.Shown({expected[1]});
  }
  TRecoverySession session(state);
  EXPECT_TRUE(session.Start().empty());
  EXPECT_EQ(Copies(kept), (std::set<std::string>{"lesson.recovered.alg", "lesson.recovered-2.alg"}))
      << "the copies stay for the user";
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
    EXPECT_TRUE(session.Announce({{written, dir.File("a.alg")}, {dir.File("gone.recovered.alg"), ""}}));
    session.End();
  }
  {
    TRecoverySession session(state);
    const std::vector<TOfferedCopy> offered = session.Start();
    EXPECT_EQ(offered, (std::vector<TOfferedCopy>{{written, dir.File("a.alg")}}))
        << "a listed copy that is gone is not named";
    session.Shown(offered);
    session.Keep(ws);
    session.End(true);  // a document got no copy: its kept copy stays
  }
  TRecoverySession session(state);
  const std::vector<TOfferedCopy> offered = session.Start();
  EXPECT_EQ(offered, (std::vector<TOfferedCopy>{{kept + "a.recovered.alg", dir.File("a.alg")}}));
  session.Shown(offered);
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
  fs::create_directories(dir.File("elsewhere"));
  fs::create_directory_symlink(dir.File("elsewhere"), dir.File("linked"));

  struct Case {
    const char *name;
    std::string programFolder, fallback;
    bool copied;
  };
  const Case cases[] = {
      {"FallbackFolderIsMade", blocked, dir.File("fallback/recovery"), true},
      {"NoFolderAtAll", blocked, dir.File("file") + "/recovery", false},
      {"FallbackIsALink", blocked, dir.File("linked"), false},
      {"FallbackIsBelowALink", blocked, dir.File("linked/recovery"), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TRecoveryCopy> copies = WriteRecoveryCopies(ws, c.programFolder, c.fallback);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].Document, dir.File("gone/plan.alg"));
    EXPECT_EQ(copies[0].Source, dir.File("gone/plan.alg"));
    EXPECT_EQ(copies[1].Document, "Nowy algorytm1");
    EXPECT_EQ(copies[1].Source, "");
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
  EXPECT_TRUE(Names(dir.File("elsewhere")).empty()) << "nothing went through the link";
}

// The copy beside a document may be read by whoever may read the document, and no one else.
TEST_F(RecoveryCopies, ACopyBesideADocumentHasTheDocumentsPermissions) {
  const mode_t modes[] = {0600, 0640, 0604, 0664};
  for (const mode_t mode : modes) {
    SCOPED_TRACE(std::to_string(mode >> 6) + std::to_string((mode >> 3) & 7) + std::to_string(mode & 7));
    TempDir folder;
    ScriptedHost h;
    TWorkbenchState docs{&h};
    WriteDocument(folder.File("private.alg"), {kDocBlock.Text("x:=1")});
    ASSERT_EQ(::chmod(folder.File("private.alg").c_str(), mode), 0);
    ASSERT_TRUE(docs.OpenAlgorithmFile(folder.File("private.alg")));
    docs.Bloki.push_back(kDocBlock.Text("secret"));
    docs.ComputeDocumentExtents();
    docs.PushUndoSnapshot();
    const std::vector<TRecoveryCopy> copies = WriteRecoveryCopies(docs, folder.File("program"), "");
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(copies[0].Path, folder.File("private.recovered.alg"));
    struct stat st;
    ASSERT_EQ(::stat(copies[0].Path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

// A link planted in the state folder, or where its folders belong, is left alone and nothing is
// written, moved, deleted or offered through it.
TEST_F(RecoveryCopies, ALinkWhereAStateFolderBelongsLeavesWhatIsBehindItUntouched) {
  struct Case {
    const char *name;
    std::string link;    // where the link is planted
    std::string reason;  // the folder that cannot be used is the link's; empty: none
  };
  const Case cases[] = {
      {"Sessions", "state/sessions", "it is a link"},
      {"StateFolder", "state", "it is a link"},
      {"DeadProgramsFolder", "state/sessions/4321-1", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A user's project, holding names the program could take for its own.
    TempDir user;
    const std::string proj = user.File("proj");
    fs::create_directories(proj + "/thesis");
    fs::create_directories(proj + "/4321-1");
    fs::create_directories(proj + "/sessions/4321-2");
    WriteDocument(proj + "/thesis/chapter1.alg", {kDocBlock.Text("chapter")});
    WriteBytes(proj + "/thesis/.gitignore", {'*'});
    WriteDocument(proj + "/4321-1/1-notes.alg", {kDocBlock.Text("notes")});
    WriteBytes(proj + "/4321-1/announced", {});
    WriteDocument(proj + "/sessions/4321-2/2-draft.alg", {kDocBlock.Text("draft")});
    const auto before = Tree(proj);
    fs::remove_all(dir.File("state"));
    fs::create_directories(fs::path(dir.File(c.link)).parent_path());
    fs::create_directory_symlink(proj, dir.File(c.link));

    TRecoverySession session(state);
    EXPECT_TRUE(session.Start().empty());
    EXPECT_EQ(session.Active(), c.reason.empty()) << "no copies are kept through the link";
    EXPECT_EQ(session.UnusableFolder(), c.reason.empty() ? "" : dir.File(c.link) + "/");
    EXPECT_EQ(session.UnusableReason(), c.reason);
    Open("plan.alg");
    Edit("work");
    session.Keep(ws);
    session.End();
    EXPECT_EQ(Tree(proj), before);
    EXPECT_TRUE(fs::is_symlink(dir.File(c.link))) << "the link is left alone";
  }
}

// Of a dead program's folder a start takes only the files the program writes there: regular
// files of its own names, not through a link. Everything else stays, and so does the folder.
TEST_F(RecoveryCopies, AStartTakesOverOnlyTheFilesTheProgramWroteInADeadFolder) {
  TempDir outside;
  WriteDocument(outside.File("thesis.alg"), {kDocBlock.Text("thesis")});
  const std::string copyPath = outside.File("old.recovered.alg");
  WriteDocument(copyPath, {kDocBlock.Text("old")});
  std::vector<uint8_t> list(copyPath.begin(), copyPath.end());
  list.insert(list.end(), {0, 0});
  WriteBytes(outside.File("list"), list);
  struct Case {
    const char *name;
    std::function<void(const std::string &folder)> plant;
  };
  const Case cases[] = {
      {"LinkNamedAsACopy",
       [&](const std::string &f) { fs::create_symlink(outside.File("thesis.alg"), f + "5-thesis.alg"); }},
      {"FifoNamedAsACopy", [](const std::string &f) { ASSERT_EQ(::mkfifo((f + "6-pipe.alg").c_str(), 0600), 0); }},
      {"FolderNamedAsACopy", [](const std::string &f) { fs::create_directory(f + "7-folder.alg"); }},
      {"DotFile", [](const std::string &f) { WriteBytes(f + ".gitignore", {'*'}); }},
      {"OtherFile", [](const std::string &f) { WriteBytes(f + "notes.txt", {'n'}); }},
      {"CopyWithoutItsNumber", [&](const std::string &f) { WriteDocument(f + "draft.alg", {kDocBlock.Text("d")}); }},
      {"ListThatIsALink", [&](const std::string &f) { fs::create_symlink(outside.File("list"), f + "announced"); }},
      {"TemporaryFileThatIsALink",
       [&](const std::string &f) { fs::create_symlink(outside.File("thesis.alg"), f + ".writing"); }},
      {"RecordThatIsALink",
       [&](const std::string &f) { fs::create_symlink(outside.File("thesis.alg"), f + "2.source"); }},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (::geteuid() == 0)  // only root can give a file to another user
    all.push_back({"CopyOfAnotherUser", [](const std::string &f) {
                     WriteDocument(f + "8-other.alg", {kDocBlock.Text("other")});
                     ASSERT_EQ(::lchown((f + "8-other.alg").c_str(), 65534, 65534), 0);
                   }});
  for (const Case &c : all) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.File("state"));
    const std::string folder = DeadFolder();
    WriteDocument(folder + "2-b.alg", {kDocBlock.Text("b")});
    c.plant(folder);
    const auto outsideBefore = Tree(Root(outside));
    auto planted = Tree(folder);
    planted.erase("2-b.alg");

    TRecoverySession session(state);
    const std::vector<TOfferedCopy> offered = session.Start();
    EXPECT_EQ(Paths(offered), (std::vector<std::string>{kept + "b.recovered.alg"}));
    EXPECT_EQ(OnlyText(kept + "b.recovered.alg"), "b");
    EXPECT_EQ(Tree(folder), planted) << "what the program did not write stays, and so does the folder";
    EXPECT_EQ(Tree(Root(outside)), outsideBefore);
    session.End();
  }
}

// The running program's own files are written new: a link planted there is left alone, and the
// copies still reach the next start.
TEST_F(RecoveryCopies, TheRunningProgramWritesNothingThroughALinkInItsFolder) {
  TempDir outside;
  WriteBytes(outside.File("victim"), {'v'});
  Open("a.alg");
  Edit("a1");
  const std::string written = dir.File("a.recovered.alg");
  WriteDocument(written, {kDocBlock.Text("a1")});
  {
    TRecoverySession session(state);
    session.Start();
    ASSERT_TRUE(session.Active());
    fs::create_symlink(outside.File("victim"), session.Folder() + ".writing");
    fs::remove(session.Folder() + "announced");
    fs::create_symlink(outside.File("victim"), session.Folder() + "announced");
    session.Keep(ws);
    EXPECT_EQ(OnlyText(session.Folder() + "1-a.alg"), "a1") << "the copy is kept all the same";
    EXPECT_TRUE(session.Announce({{written, dir.File("a.alg")}})) << "listed all the same";
    EXPECT_TRUE(fs::is_symlink(session.Folder() + ".writing"));
    EXPECT_TRUE(fs::is_symlink(session.Folder() + "announced"));
    session.End();
  }
  EXPECT_EQ(ReadBytes(outside.File("victim")), (std::vector<uint8_t>{'v'}));
  TRecoverySession next(state);
  EXPECT_EQ(next.Start(), (std::vector<TOfferedCopy>{{written, dir.File("a.alg")}}));
  EXPECT_EQ(ReadBytes(outside.File("victim")), (std::vector<uint8_t>{'v'}));
}

// The list of copies written at an end without questions is written where the program made room
// for it at the start: a folder that takes no new file (a full disk) still lets it be written.
TEST_F(RecoveryCopies, CopiesAreListedForTheNextStartWhenTheFolderTakesNoNewFile) {
  Open("a.alg");
  Edit("a1");
  const std::string written = dir.File("a.recovered.alg");
  WriteDocument(written, {kDocBlock.Text("a1")});
  ASSERT_EQ(::chmod(Root(dir).c_str(), 0755), 0);
  const std::string failure = AsUser(Root(dir), [&]() -> std::string {
    {
      TRecoverySession session(state);
      session.Start();
      if (!session.Active()) return "not started";
      ::chmod(session.Folder().c_str(), 0500);
      if (!session.Announce({{written, dir.File("a.alg")}})) return "not listed";
      ::chmod(session.Folder().c_str(), 0700);
      session.End();
    }
    TRecoverySession next(state);
    const std::vector<TOfferedCopy> offered = next.Start();
    if (offered != std::vector<TOfferedCopy>{{written, dir.File("a.alg")}})
      return "the next start names " + std::to_string(offered.size()) + " copies";
    return {};
  });
  EXPECT_EQ(failure, "");
}

// Where the state folder cannot be used, the start says so; a dead program's copies are offered
// all the same, where they are when they cannot be moved.
TEST_F(RecoveryCopies, AStartSaysWhyTheStateFolderCannotBeUsed) {
  struct Case {
    const char *name;
    std::function<void()> spoil;
    std::string folder, reason;
    bool active;
  };
  const Case cases[] = {
      {"StateFolderIsAFile",
       [&] {
         fs::remove_all(dir.File("state"));
         WriteBytes(dir.File("state"), {'x'});
       },
       state, "a file stands in its place", false},
      {"SessionsIsAFile",
       [&] {
         fs::remove_all(state + "sessions");
         WriteBytes(state + "sessions", {'x'});
       },
       state + "sessions/", "a file stands in its place", false},
      {"RecoveryIsALink",
       [&] {
         fs::create_directories(dir.File("elsewhere"));
         fs::create_directory_symlink(dir.File("elsewhere"), state + "recovery");
       },
       kept, "it is a link", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.File("state"));
    fs::remove_all(dir.File("elsewhere"));
    const std::string folder = DeadFolder();
    WriteDocument(folder + "2-b.alg", {kDocBlock.Text("b")});
    c.spoil();
    TRecoverySession session(state);
    const std::vector<TOfferedCopy> offered = session.Start();
    EXPECT_EQ(session.Active(), c.active);
    EXPECT_EQ(session.UnusableFolder(), c.folder);
    EXPECT_EQ(session.UnusableReason(), c.reason);
    if (c.active) {
      EXPECT_EQ(Paths(offered), (std::vector<std::string>{folder + "2-b.alg"})) << "offered where it is";
      EXPECT_TRUE(Names(dir.File("elsewhere")).empty()) << "nothing went through the link";
    }
  }
}

// A read-only state folder: the start says which, and a dead program's copies are offered all
// the same (where they are, when the list of offered copies cannot be written).
TEST_F(RecoveryCopies, AReadOnlyStateFolderIsNamedAndADeadProgramsCopiesAreStillOffered) {
  struct Case {
    const char *name;
    std::string readOnly, named;
    bool dead;  // a dead program's folder is there
  };
  const Case cases[] = {
      {"Sessions", state + "sessions", state + "sessions/", true},
      {"StateFolderWithoutSessions", state, state, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.File("state"));
    fs::create_directories(state);
    const std::string folder = c.dead ? DeadFolder() : std::string();
    if (c.dead) WriteDocument(folder + "2-b.alg", {kDocBlock.Text("b")});
    ASSERT_EQ(::chmod(Root(dir).c_str(), 0755), 0);
    const std::string failure = AsUser(Root(dir), [&]() -> std::string {
      ::chmod(c.readOnly.c_str(), 0500);
      TRecoverySession session(state);
      const std::vector<TOfferedCopy> offered = session.Start();
      if (session.Active()) return "active";
      if (session.UnusableFolder() != c.named || session.UnusableReason() != "it is read-only")
        return "said: " + session.UnusableFolder() + " " + session.UnusableReason();
      const std::vector<std::string> paths = Paths(offered);
      if (c.dead && paths != std::vector<std::string>{kept + "b.recovered.alg"} &&
          paths != std::vector<std::string>{folder + "2-b.alg"})
        return "offered " + std::to_string(offered.size()) + " copies";
      ::chmod(c.readOnly.c_str(), 0700);
      return {};
    });
    EXPECT_EQ(failure, "");
  }
}

// A start reads no more of a list than a program could have written, and names each copy once.
TEST_F(RecoveryCopies, ListsAreReadBounded) {
  std::vector<std::string> copies;
  for (int i = 0; i < 20; ++i) {
    copies.push_back(dir.File("c" + std::to_string(i) + ".recovered.alg"));
    WriteDocument(copies.back(), {kDocBlock.Text("c")});
  }
  const auto add = [](std::ofstream &list, const std::string &path) {
    list << path << '\0' << "/d" << '\0';
    return path.size() + 4;
  };
  struct Case {
    const char *name;
    size_t entries, bytes;  // the list ends when it holds either
    bool junk;              // of copies that are not there, then the 20 that are
    size_t offered;
  };
  const Case cases[] = {
      {"HundredThousandEntries", 100000, size_t(-1), false, 20},
      {"FiveMegabytes", size_t(-1), 5 << 20, false, 20},
      {"FiveMegabytesBeforeTheCopies", size_t(-1), 5 << 20, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.File("state"));
    std::ofstream list(DeadFolder() + "announced", std::ios::binary);
    size_t bytes = 0;
    const std::string gone = dir.File("gone");
    for (size_t i = 0; i < c.entries && bytes < c.bytes; ++i)
      bytes += add(list, c.junk ? gone : copies[i % copies.size()]);
    if (c.junk)
      for (const std::string &copy : copies) add(list, copy);
    list.close();
    TRecoverySession session(state);
    EXPECT_EQ(session.Start().size(), c.offered);
  }
}

}  // namespace
}  // namespace quilo::test
