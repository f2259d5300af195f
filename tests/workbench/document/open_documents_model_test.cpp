/*
 * Drives the open-documents model of TWorkbenchState through creating, opening, saving, closing
 * and switching documents and quitting, with a ScriptedHost that supplies dialog choices and
 * yes/no/cancel answers from queues and records every question, notice and caption. Documents are
 * addressed by 1-based place in OtwartePliki, with ActiveDocument 0 when none is open; Bloki, the
 * view and DocumentModified hold the active document's state. Each document keeps its own change
 * mark: a recorded edit sets it, and a save clears it and marks the other open documents on the
 * same file. Close and Quit ask only about marked documents and proceed after No or a save that
 * succeeded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "WorkbenchTestHost.h"

namespace quilo::test {
namespace {

namespace fs = std::filesystem;

// \r separates the lines; the two questions differ only in "changes will be lost" against "it will
// be lost".
constexpr const char *kCloseQuestion =
    "If you do not save your algorithm, changes will be lost.\rDo you want to save the algorithm?";
constexpr const char *kQuitQuestion =
    "If you do not save your algorithm, it will be lost.\rDo you want to save the algorithm?";

class OpenDocuments : public ::testing::Test {
 protected:
  ScriptedHost host;
  TWorkbenchState ws{&host};
  TempDir dir;

  std::vector<std::string> Names() const {
    std::vector<std::string> r;
    for (const auto &d : ws.OtwartePliki) r.push_back(d.Name);
    return r;
  }
  // A change of the active document, recorded as an edit records it.
  void Edit() {
    ws.Bloki.push_back(kDocBlock.Text("edit"));
    ws.ComputeDocumentExtents();
    // The push is what records the change; on failure the ASSERT returns from this helper only,
    // and gtest still marks the test failed.
    ASSERT_TRUE(ws.PushUndoSnapshot());
  }
  // The default blocks start at X 40 and Y 25, the corner the opened-file test measures from.
  std::string Example(const std::string &name,
                      TBlockArray blocks = {kDocBlock.Text("a").At(40, 25), kDocBlock.Text("b").At(100, 90)}) {
    std::string path = dir.File(name);
    WriteDocument(path, blocks);
    return path;
  }
};

TEST(DocumentName, FileNameWithoutItsLastExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/u/My.algorithm.alg", "My.algorithm"},
      {"/home/u/plan", "plan"},
      {"/home/u.d/plan", "plan"},
      {"plan.alg", "plan"},
      {"/x/.alg", ""},
  };
  // A dot in a folder name is ignored, and /x/.alg gives an empty name, where
  // std::filesystem::path::stem would keep ".alg".
  for (const auto &[path, name] : cases) EXPECT_EQ(DocumentNameFromPath(path), name) << path;
}

TEST_F(OpenDocuments, NewDocumentsTakeTheFirstFreeNumber) {
  ws.Nowy1Click();
  ws.Nowy1Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Nowy algorytm1", "Nowy algorytm2"}));
  EXPECT_EQ(ws.ActiveDocument, 2);
  EXPECT_EQ(host.caption, "Quilo - design and analysis of algorithm - Nowy algorytm2");

  ws.ActivateDocument(1);
  host.yesNoCancelAnswers = {mrNo};
  // Closing document 1 frees number 1; the next new document reuses it but is appended at the end.
  ASSERT_TRUE(ws.Zamknij1Click());
  ws.Nowy1Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Nowy algorytm2", "Nowy algorytm1"}));

  // An opened document whose name looks like a new one's counts as taken.
  ASSERT_TRUE(ws.OpenAlgorithmFile(Example("Nowy algorytm3.alg")));
  // Numbers 1 to 3 are taken, 3 by the opened file, so the new one gets 4.
  ws.Nowy1Click();
  EXPECT_EQ(ws.OtwartePliki.back().Name, "Nowy algorytm4");
}

TEST_F(OpenDocuments, OpenedFileShowsItsCornerTenUnitsFromTheEdge) {
  const std::string path = Example("My.algorithm.alg");
  ASSERT_TRUE(ws.OpenAlgorithmFile(path));
  const TOtwartePliki &doc = ws.OtwartePliki.at(0);
  EXPECT_EQ(doc.Name, "My.algorithm");
  EXPECT_EQ(doc.FullPath, path);
  EXPECT_EQ(doc.UndoStack.size(), 1u);
  ASSERT_EQ(ws.Bloki.size(), 2u);
  // The offsets put the top-left block corner at 10: X 40 gives 10-40 = -30 and Y 25 gives -15.
  EXPECT_EQ(ws.OffsetX, 10 - 40);
  EXPECT_EQ(ws.OffsetY, 10 - 25);
  // 140 = 180 - 40 if a block is 80 wide, from a's left edge to b's right one.
  EXPECT_EQ(ws.DocWidth, 140);
  EXPECT_FALSE(ws.DocumentModified);

  ws.UndoLastChange();  // the loaded document is the only snapshot
  EXPECT_EQ(ws.Bloki.size(), 2u);
}

TEST_F(OpenDocuments, SeveralChosenFilesOpenInTheDialogsOrder) {
  host.openChoices = {{Example("one.alg"), Example("two.alg")}};
  ws.Otwrz1Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two"}));
  // The last file opened becomes active.
  EXPECT_EQ(ws.ActiveDocument, 2);
}

TEST_F(OpenDocuments, FilesThatCannotBeReadOpenNothing) {
  const std::string notDoc = dir.File("notes.txt");
  WriteBytes(notDoc, {'h', 'e', 'l', 'l', 'o'});
  std::vector<uint8_t> good = ReadBytes(Example("good.alg"));
  const std::string truncated = dir.File("truncated.alg");
  WriteBytes(truncated, std::vector<uint8_t>(good.begin(), good.end() - 7));
  std::vector<uint8_t> hugeCount = good;
  hugeCount[6 + 7 + 3] = 0x7F;  // the block count after the version text "1.0.0.0"
  const std::string counted = dir.File("counted.alg");
  WriteBytes(counted, hugeCount);

  // Plain text, a missing file, one cut 7 bytes short and one claiming far too many blocks: each
  // must fail with exactly one notice and open nothing.
  for (const std::string &path : {notDoc, dir.File("missing.alg"), truncated, counted}) {
    host.notices.clear();
    EXPECT_FALSE(ws.OpenAlgorithmFile(path)) << path;
    EXPECT_TRUE(ws.OtwartePliki.empty()) << path;
    EXPECT_EQ(ws.ActiveDocument, 0);
    ASSERT_EQ(host.notices.size(), 1u) << path;
  }
  // Only the plain text file's notice is checked word for word.
  ws.OpenAlgorithmFile(notDoc);
  EXPECT_EQ(host.notices.back().caption, "File error");
  EXPECT_EQ(host.notices.back().text,
            "The selected file does not contain an algorithm.\rFile has not been created with this program. ");
}

TEST_F(OpenDocuments, ChangeMarkDecidesWhetherCloseAsks) {
  const std::string path = Example("fresh.alg");
  ASSERT_TRUE(ws.OpenAlgorithmFile(path));
  EXPECT_TRUE(ws.Zamknij1Click());
  EXPECT_TRUE(host.yesNoCancelAsked.empty()) << "a freshly opened document closes silently";

  // Measuring alone changes nothing; a recorded change sets the mark and saving clears it.
  ASSERT_TRUE(ws.OpenAlgorithmFile(path));
  ws.ComputeDocumentExtents();
  EXPECT_FALSE(ws.DocumentModified);
  Edit();
  // Saving to the file it came from clears the mark the edit set.
  ASSERT_TRUE(ws.Zapisz1Click());
  EXPECT_FALSE(ws.DocumentModified);
  EXPECT_TRUE(ws.Zamknij1Click());
  EXPECT_TRUE(host.yesNoCancelAsked.empty()) << "nothing is lost right after a save";

  ASSERT_TRUE(ws.OpenAlgorithmFile(path));
  Edit();
  // No closes without saving, so Close succeeds after one question.
  host.yesNoCancelAnswers = {mrNo};
  EXPECT_TRUE(ws.Zamknij1Click());
  ASSERT_EQ(host.yesNoCancelAsked.size(), 1u);
  EXPECT_EQ(host.yesNoCancelAsked[0].caption, "Information");
  EXPECT_EQ(host.yesNoCancelAsked[0].text, kCloseQuestion);

  ws.Nowy1Click();
  EXPECT_FALSE(ws.DocumentModified) << "an untouched new document has nothing to lose";
}

TEST_F(OpenDocuments, CancelKeepsTheDocumentAndTheMark) {
  ws.Nowy1Click();
  Edit();
  host.yesNoCancelAnswers = {mrCancel, mrCancel};
  // Cancel makes Close fail and keep the document, and each later Close asks again.
  EXPECT_FALSE(ws.Zamknij1Click());
  EXPECT_TRUE(ws.DocumentModified);
  EXPECT_FALSE(ws.Zamknij1Click());
  EXPECT_EQ(host.yesNoCancelAsked.size(), 2u);
  EXPECT_EQ(ws.OtwartePliki.size(), 1u);
}

TEST_F(OpenDocuments, CloseAfterYesOnlyWhenTheSaveSucceeded) {
  ws.Nowy1Click();
  Edit();
  host.yesNoCancelAnswers = {mrYes};
  // Yes on a never-saved document starts Save as; cancelling it makes Close fail with the document
  // and its mark kept.
  host.saveChoices = {std::nullopt};  // Save as cancelled
  EXPECT_FALSE(ws.Zamknij1Click());
  EXPECT_EQ(ws.OtwartePliki.size(), 1u);
  EXPECT_TRUE(ws.DocumentModified);

  host.yesNoCancelAnswers = {mrYes};
  // The chosen name gets .alg appended, so kept.alg is written.
  host.saveChoices = {dir.File("kept")};
  EXPECT_TRUE(ws.Zamknij1Click());
  EXPECT_TRUE(ws.OtwartePliki.empty());
  EXPECT_TRUE(fs::exists(dir.File("kept.alg")));
  EXPECT_EQ(host.caption, "Quilo - design and analysis of algorithm");
}

TEST_F(OpenDocuments, ClosingTheSecondOfThreeActivatesTheFirst) {
  ws.Nowy1Click();
  ws.Nowy1Click();
  ws.Bloki = {kDocBlock.Text("second")};
  ws.PushUndoSnapshot();
  ws.Nowy1Click();
  // Document 2 holds the block; documents 1 and 3 have none.
  ws.ActivateDocument(2);
  EXPECT_EQ(ws.Bloki.at(0).Kod, "second");
  ASSERT_TRUE(ws.Zamknij1Click());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Nowy algorytm1", "Nowy algorytm3"}));
  // Document 1 becomes active and its empty block list is loaded.
  EXPECT_EQ(ws.ActiveDocument, 1);
  EXPECT_TRUE(ws.Bloki.empty());
}

TEST_F(OpenDocuments, EachDocumentKeepsItsOwnChangeMark) {
  ASSERT_TRUE(ws.OpenAlgorithmFile(Example("a.alg")));
  Edit();
  ASSERT_TRUE(ws.OpenAlgorithmFile(Example("b.alg")));
  // DocumentIsModified takes a 1-based place; the window shows only b's clear mark.
  EXPECT_FALSE(ws.DocumentModified) << "the window shows the active document's mark";
  EXPECT_TRUE(ws.DocumentIsModified(1));
  EXPECT_FALSE(ws.DocumentIsModified(2));
  ws.Nowy1Click();
  // Closing document 3 makes document 1 active again, and its mark comes back with it.
  ASSERT_TRUE(ws.Zamknij1Click());
  ASSERT_EQ(ws.ActiveDocument, 1);
  EXPECT_TRUE(ws.DocumentModified);
  EXPECT_FALSE(ws.DocumentIsModified(2)) << "neither creating nor closing another document touches it";
}

TEST_F(OpenDocuments, QuittingAsksAboutEveryModifiedDocumentAndSavesEachOnYes) {
  for (const char *name : {"a.alg", "b.alg", "c.alg"}) {
    ASSERT_TRUE(ws.OpenAlgorithmFile(Example(name)));
    Edit();
  }
  ws.ActivateDocument(2);
  // One Yes per marked document, each saved to the file it was opened from.
  host.yesNoCancelAnswers = {mrYes, mrYes, mrYes};
  EXPECT_TRUE(ws.FormCloseQuery());
  ASSERT_EQ(host.yesNoCancelAsked.size(), 3u);
  for (const Question &q : host.yesNoCancelAsked) EXPECT_EQ(q.text, kQuitQuestion);
  TBlockArray blocks;
  auto readBack = [&](const char *name) {
    DecodeSnapshot(ReadBytes(dir.File(name)), blocks);
    return blocks.size();
  };
  // Each file holds its two blocks plus the edited one.
  EXPECT_EQ(readBack("a.alg"), 3u);
  EXPECT_EQ(readBack("b.alg"), 3u);
  EXPECT_EQ(readBack("c.alg"), 3u);

  // Each save cleared its document's mark: nothing is left to ask about.
  host.yesNoCancelAsked.clear();
  EXPECT_TRUE(ws.FormCloseQuery());
  EXPECT_TRUE(host.yesNoCancelAsked.empty());
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(ws.DocumentIsModified(i)) << i;
}

TEST_F(OpenDocuments, QuittingWithAFailedSaveIsRefused) {
  ws.Nowy1Click();
  Edit();
  // With no save choice queued, the Save as that Yes starts ends without a file and Quit is
  // refused.
  host.yesNoCancelAnswers = {mrYes};
  EXPECT_FALSE(ws.FormCloseQuery());  // Save as cancelled
  TWorkbenchState empty{&host};
  // A workbench with no documents has nothing to ask and quits.
  EXPECT_TRUE(empty.FormCloseQuery());
}

// A new document that shares its name with an opened file is named as never saved; the file as
// its path.
TEST_F(OpenDocuments, QuestionsTellANewDocumentFromAFileOfItsName) {
  ws.Nowy1Click();
  Edit();
  ASSERT_TRUE(ws.OpenAlgorithmFile(Example("Nowy algorytm1.alg")));
  Edit();
  host.yesNoCancelAnswers = {mrNo, mrNo};
  EXPECT_TRUE(ws.FormCloseQuery());
  ASSERT_EQ(host.yesNoCancelAsked.size(), 2u);
  // Questions come in document order: the new document quoted and marked never saved, the file by
  // its full path.
  EXPECT_EQ(host.yesNoCancelAsked[0].text, std::string("\"Nowy algorytm1\" (never saved)\r") + kQuitQuestion);
  EXPECT_EQ(host.yesNoCancelAsked[1].text, dir.File("Nowy algorytm1.alg") + "\r" + kQuitQuestion);
}

// Save as names the open document whose file it would replace, reached by any name of that file.
TEST_F(OpenDocuments, SaveAsNamesTheOpenDocumentHoldingTheChosenFile) {
  ASSERT_TRUE(ws.OpenAlgorithmFile(Example("a.alg")));
  fs::create_symlink(dir.File("a.alg"), dir.File("link.alg"));
  Example("free.alg");
  ws.Nowy1Click();
  // link.alg reaches a.alg through a symlink; free.alg exists but no open document holds it.
  host.saveChoices = {dir.File("link.alg"), dir.File("free.alg"), dir.File("a.alg")};
  host.overwriteAnswer = false;
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(ws.Zapiszjako1Click());
  host.overwriteAnswer = true;
  EXPECT_TRUE(ws.Zapiszjako1Click());
  // One entry per overwrite question, naming the open document that holds the chosen file, empty
  // for none: link.alg and a.alg both reach a.
  EXPECT_EQ(host.overwriteOpenAs, (std::vector<std::string>{"a", "", "a"}));
  // Saved onto its own file again, the document does not name itself.
  host.saveChoices = {dir.File("a.alg")};
  ws.ActivateDocument(1);
  EXPECT_TRUE(ws.Zapiszjako1Click());
  EXPECT_EQ(host.overwriteOpenAs.back(), "a") << "the other document holds it too now";
  ASSERT_TRUE(ws.Zamknij1Click());
  ws.ActivateDocument(1);
  host.saveChoices = {dir.File("a.alg")};
  EXPECT_TRUE(ws.Zapiszjako1Click());
  EXPECT_EQ(host.overwriteOpenAs.back(), "");
}

// A save marks the other open documents on its file, by whatever name they opened it; a later
// Save of one of them asks first, naming the open document that wrote the file, if one did.
TEST_F(OpenDocuments, ASaveMarksTheOtherDocumentsOnItsFileByAnyName) {
  ASSERT_TRUE(ws.OpenAlgorithmFile(Example("a.alg")));
  fs::create_symlink(dir.File("a.alg"), dir.File("link.alg"));
  ASSERT_TRUE(ws.OpenAlgorithmFile(dir.File("link.alg")));
  ASSERT_TRUE(ws.OpenAlgorithmFile(Example("b.alg")));
  const auto marks = [this] {
    std::vector<bool> r;
    for (int i = 1; i <= static_cast<int>(ws.OtwartePliki.size()); ++i) r.push_back(ws.DocumentIsModified(i));
    return r;
  };
  ws.ActivateDocument(1);
  Edit();
  ASSERT_TRUE(ws.Zapisz1Click());
  EXPECT_TRUE(host.yesNoAsked.empty());
  // Document 2 opened the same file through link.alg, so the save marks it; b is untouched.
  EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));

  ws.ActivateDocument(2);
  host.yesNoAnswers = {mrNo};
  // No leaves the file, the mark and the document as they were and makes the save fail.
  EXPECT_FALSE(ws.Zapisz1Click());
  ASSERT_EQ(host.yesNoAsked.size(), 1u);
  EXPECT_EQ(host.yesNoAsked[0].caption, "Information");
  EXPECT_EQ(host.yesNoAsked[0].text,
            "link.alg was changed since this document was opened or saved.\rIt was written by the document \"a\".\r"
            "Do you want to replace it?");
  EXPECT_TRUE(ws.DocumentModified);
  host.yesNoAnswers = {mrYes};
  EXPECT_TRUE(ws.Zapisz1Click());
  // Writing through link.alg marks document 1 in turn, and the file behind the link is written
  // while the link itself is kept.
  EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(fs::is_symlink(dir.File("link.alg")));

  // The document that wrote it is closed: the question names none.
  ASSERT_TRUE(ws.Zamknij1Click());
  ASSERT_EQ(ws.ActiveDocument, 1);
  host.yesNoAnswers = {mrYes};
  // Document 1 was marked by the save through the link, so it is asked, and this save clears its
  // mark.
  EXPECT_TRUE(ws.Zapisz1Click());
  EXPECT_EQ(host.yesNoAsked.back().text,
            "a.alg was changed since this document was opened or saved.\rDo you want to replace it?");
  EXPECT_EQ(marks(), (std::vector<bool>{false, false}));
  EXPECT_EQ(host.yesNoAsked.size(), 3u);
}

TEST_F(OpenDocuments, SaveAsAppendsTheExtensionBeforeTheOverwriteQuestion) {
  struct Case {
    std::string chosen, written, name;
  };
  // plan.ALG.txt keeps its name since its last extension is not .alg; old.Alg already ends in .alg
  // in another case and gets nothing added.
  const Case cases[] = {
      {"plan", "plan.alg", "plan"},
      {"plan.ALG.txt", "plan.ALG.txt", "plan.ALG"},
      {"old.Alg", "old.Alg", "old"},
  };
  ws.Nowy1Click();
  ws.Bloki = {kDocBlock.Text("x")};
  for (const Case &c : cases) {
    host.saveChoices = {dir.File(c.chosen)};
    ASSERT_TRUE(ws.Zapiszjako1Click()) << c.chosen;
    EXPECT_TRUE(fs::exists(dir.File(c.written))) << c.chosen;
    EXPECT_EQ(ws.OtwartePliki[0].Name, c.name);
    EXPECT_EQ(ws.OtwartePliki[0].FullPath, dir.File(c.written));
  }
  // Each chosen file was new, so none was asked about.
  EXPECT_TRUE(host.overwriteAsked.empty());
  EXPECT_EQ(host.caption, "Quilo - design and analysis of algorithm - old");

  // "plan" names the existing plan.alg: that is the file the user is asked about.
  host.overwriteAnswer = false;
  host.saveChoices = {dir.File("plan")};
  // Emptied so an unwanted write would show: the file must still hold its one block.
  ws.Bloki.clear();
  EXPECT_FALSE(ws.Zapiszjako1Click());
  EXPECT_EQ(host.overwriteAsked, std::vector<std::string>{dir.File("plan.alg")});
  TBlockArray onDisk;
  ASSERT_TRUE(DecodeSnapshot(ReadBytes(dir.File("plan.alg")), onDisk));
  EXPECT_EQ(onDisk.size(), 1u);
  EXPECT_EQ(ws.OtwartePliki[0].Name, "old");
}

TEST_F(OpenDocuments, ReadOnlyFileIsWrittenOnlyAfterYes) {
  const std::string path = Example("locked.alg");
  const std::vector<uint8_t> before = ReadBytes(path);
  ASSERT_TRUE(ws.OpenAlgorithmFile(path));
  ws.Bloki.push_back(kDocBlock.Text("new"));
  ::chmod(path.c_str(), 0444);

  // With the file at 0444, No leaves its bytes untouched and fails the save without counting as an
  // error: no notice.
  host.yesNoAnswers = {mrNo};
  EXPECT_FALSE(ws.SaveAlgorithmFile(path));
  ASSERT_EQ(host.yesNoAsked.size(), 1u);
  EXPECT_EQ(host.yesNoAsked[0].caption, "Information");
  EXPECT_EQ(host.yesNoAsked[0].text,
            "Read only file. Do you want to change the attributes of this file and save the algorithm?");
  EXPECT_TRUE(host.notices.empty());
  EXPECT_EQ(ReadBytes(path), before);

  host.yesNoAnswers = {mrYes};
  EXPECT_TRUE(ws.SaveAlgorithmFile(path));
  EXPECT_NE(ReadBytes(path), before);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // After Yes the owner write bit is back.
  EXPECT_TRUE(st.st_mode & S_IWUSR);
}

TEST_F(OpenDocuments, FailedWriteKeepsTheOldFileAndName) {
  const std::string path = Example("kept.alg");
  const std::vector<uint8_t> before = ReadBytes(path);
  ws.Nowy1Click();
  ws.Bloki = {kDocBlock.Text(std::string(70000, 'x'))};  // too long for the format

  host.saveChoices = {path};
  // The failed Save as must keep the old file's bytes and the document's name and empty path.
  EXPECT_FALSE(ws.Zapiszjako1Click());
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0].caption, "Write error");
  EXPECT_EQ(host.notices[0].text, "Cannot save algorithm file.");
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ws.OtwartePliki[0].Name, "Nowy algorytm1");
  EXPECT_TRUE(ws.OtwartePliki[0].FullPath.empty());

  // A folder that is not there: nothing is left behind either.
  EXPECT_FALSE(ws.SaveAlgorithmFile(dir.File("no/such/folder.alg")));
  // Only kept.alg remains in the folder: neither failed save left another file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
}

TEST_F(OpenDocuments, ClosingTheClipboardsSourceEmptiesIt) {
  ws.Nowy1Click();
  ws.Bloki = {kDocBlock.Text("a")};
  ws.CurrentBlock = 0;
  ws.CopySelection();
  ws.Nowy1Click();
  // Document 1 is the clipboard's source; the closed document 2 is not, so the entry stays.
  ASSERT_TRUE(ws.Zamknij1Click());  // not the source
  EXPECT_EQ(ws.Schowek.size(), 1u);
  ws.ActivateDocument(1);
  ASSERT_TRUE(ws.Zamknij1Click());
  EXPECT_TRUE(ws.Schowek.empty());
  EXPECT_EQ(ws.ClipboardDocument, -1);
}

TEST_F(OpenDocuments, SwitchingRestoresTheViewAndDropsTheSelection) {
  ws.Nowy1Click();
  ws.Bloki = {kDocBlock.Text("a"), kDocBlock.Text("b")};
  ws.PushUndoSnapshot();
  ws.OffsetX = -120;
  ws.OffsetY = 35;
  ws.ZoomPercent = 150.0;
  ws.ZoomListIndex = 6;
  ws.CurrentBlock = 1;
  // A new document starts with offset 0 and 100% zoom.
  ws.Nowy1Click();
  EXPECT_EQ(ws.OffsetX, 0);
  EXPECT_DOUBLE_EQ(ws.ZoomPercent, 100.0);
  ws.ActivateDocument(1);
  EXPECT_EQ(ws.OffsetX, -120);
  EXPECT_EQ(ws.OffsetY, 35);
  EXPECT_DOUBLE_EQ(ws.ZoomPercent, 150.0);
  EXPECT_EQ(ws.ZoomListIndex, 6);
  // Switching back restores offsets and zoom but drops the current block.
  EXPECT_EQ(ws.CurrentBlock, -1);
  EXPECT_EQ(ws.Bloki.size(), 2u);
}

}  // namespace
}  // namespace quilo::test
