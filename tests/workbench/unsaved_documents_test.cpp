// Unsaved work in several open documents, through the real main window: each document keeps its
// own change mark, and closing the window asks about every modified document in turn.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTreeWidget>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RunTestSupport.h"
#include "tests/support/CaseNames.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/FileBytes.h"
#include "workbench/documents/OpenDocuments.h"
#include "workbench/editor/BlockEditorPanel.h"
#include "workbench/editor/CodeEditor.h"

namespace quilo {
namespace {

constexpr const char *kQuitQuestion =
    "If you do not save your algorithm, it will be lost.\rDo you want to save the algorithm?";
constexpr const char *kTitle = "Quilo - design and analysis of algorithm - ";

// Also without extensions and without writing the layout file.
class QuietMain : public test::QuietMain {
 public:
  void LoadExtensions() override {}
  void UnloadExtensions() override {}
  void SaveWindowLayout() override {}
};

class ScriptedFiles : public TDocumentDialogs {
 public:
  std::vector<std::string> open;
  std::optional<std::string> save;
  std::vector<std::string> ChooseFilesToOpen(QWidget *) override { return open; }
  std::optional<std::string> ChooseFileToSave(QWidget *) override { return save; }
};

// What the window showed when a question came: its caption, the document selected in the tree,
// and the question itself.
struct Asked {
  std::string title, node, caption, text;
};

class UnsavedDocuments : public test::MainWindowFixtureOf<QuietMain> {
 protected:
  void SetUp() override {
    MainWindowFixtureOf::SetUp();
    MakeWindow(true);
    ShowWindow();
    w->DocumentsUi->SetDialogs(&files);
    // The questions are answered from `answers`, then No; notices are only recorded.
    presenter_.fallback = [this](const MessageDialogRequest &request) {
      if (request.Caption != "Information") return int(drOk);
      const QTreeWidgetItem *node = w->TreeViewListaPlikow->currentItem();
      asked.push_back({w->windowTitle().toStdString(), node ? node->text(0).toStdString() : "",
                       request.Caption, request.Text});
      if (answers.empty()) return int(drNo);
      const int a = answers.front();
      answers.pop_front();
      return a;
    };
    for (const char *name : {"a", "b", "c"}) Write(name, "x := 1");
  }
  void TearDown() override {
    answers.clear();  // whatever is still asked while the window goes is answered No
    MainWindowFixtureOf::TearDown();
  }

  void Write(const std::string &name, const std::string &text) {
    Tobj b;
    b.X = 50, b.Y = 50, b.Width = 120, b.Height = 40, b.Kind = bkPrzetwarzanie, b.Kod = text;
    b.Styl.KolorWypelnienia = 0xFFFFFF;
    b.Styl.NazwaCzcionki = "Arial";
    b.Styl.RozmiarCzcionki = 10;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeAlgorithm({b}, "1.0.0.0", bytes, nullptr));
    ASSERT_TRUE(ReplaceFileBytes(File(name + ".alg"), bytes));
  }
  // The text of the one block of a document file, or "?" when it does not read.
  std::string OnDisk(const std::string &name) const {
    std::vector<uint8_t> bytes;
    TBlockArray blocks;
    if (!ReadFileBytes(File(name + ".alg"), bytes) || !DecodeSnapshot(bytes, blocks) || blocks.size() != 1) return "?";
    return blocks[0].Kod;
  }

  void Open(const std::string &name) {
    files.open = {File(name + ".alg")};
    w->ActionOtworzPlik->trigger();
  }
  // Selects the document's only block on the canvas and types behind its text, as a user does.
  void EditTheBlock(const QString &typed) {
    TWorkbenchState &ws = w->Documents;
    ASSERT_EQ(ws.Bloki.size(), 1u);
    const Tobj &b = ws.Bloki[0];
    ClickCanvas(QPoint(ws.OffsetX + b.X + b.Width / 2, ws.OffsetY + b.Y + b.Height / 2));
    ASSERT_EQ(ws.CurrentBlock, 0);
    TCodeEditor *editor = tools->CodeEditor;
    QTextCursor c = editor->textCursor();
    c.movePosition(QTextCursor::End);
    editor->setTextCursor(c);
    for (QChar ch : typed) {
      QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(editor, &e);
    }
  }
  // Chooses a document in the tree of open documents (1-based, in opening order).
  void Switch(int index) { w->TreeViewListaPlikow->setCurrentItem(FilesRootNode->child(index - 1)); }
  int OpenCount() const { return FilesRootNode->childCount(); }
  // The names of the documents asked about, in turn; each stood in the caption and the tree.
  std::vector<std::string> AskedAbout() const {
    std::vector<std::string> names;
    for (const Asked &a : asked) {
      EXPECT_EQ(a.caption, "Information");
      EXPECT_EQ(a.text, kQuitQuestion);
      EXPECT_EQ(a.title, kTitle + a.node);
      names.push_back(a.node);
    }
    return names;
  }

  ScriptedFiles files;
  std::deque<int> answers;
  std::vector<Asked> asked;
};

TEST_F(UnsavedDocuments, QuitAfterAnEditAndOpeningAnotherDocumentAsksAboutTheEditedOne) {
  Open("a");
  EditTheBlock(" + 1");
  Open("b");
  EXPECT_FALSE(w->DocumentModified) << "the freshly opened document shows its own mark";
  answers = {drYes};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(AskedAbout(), std::vector<std::string>{"a"});
  EXPECT_EQ(OnDisk("a"), "x := 1 + 1");
  EXPECT_EQ(OnDisk("b"), "x := 1");
}

// Three edited documents, b active; the answers to the questions about a, b and c in turn.
struct QuitCase {
  std::string name;
  std::vector<int> answers;
  std::vector<std::string> asked;
  bool closes;
  std::vector<std::string> onDisk;  // a, b, c after the quit
};
void PrintTo(const QuitCase &c, std::ostream *os) { *os << c.name; }

class QuitWithThreeDocuments : public UnsavedDocuments, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitWithThreeDocuments, AsksAboutEachModifiedDocumentInTurn) {
  const QuitCase &c = GetParam();
  for (const char *name : {"a", "b", "c"}) {
    Open(name);
    EditTheBlock(QString(" + ") + name);
  }
  Switch(2);
  ASSERT_EQ(w->windowTitle().toStdString(), std::string(kTitle) + "b");
  answers.assign(c.answers.begin(), c.answers.end());
  EXPECT_EQ(w->close(), c.closes);
  EXPECT_EQ(AskedAbout(), c.asked);
  EXPECT_EQ((std::vector<std::string>{OnDisk("a"), OnDisk("b"), OnDisk("c")}), c.onDisk);
  if (c.closes) return;
  // Cancel keeps every document open with its edit and its mark.
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(OpenCount(), 3);
  for (int i = 1; i <= 3; ++i) {
    Switch(i);
    ASSERT_EQ(w->Documents.Bloki.size(), 1u);
    EXPECT_EQ(w->Documents.Bloki[0].Kod, "x := 1 + " + std::string(1, char('a' + i - 1)));
  }
  asked.clear();
  answers = {drNo, drNo, drNo};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(AskedAbout(), (std::vector<std::string>{"a", "b", "c"}));
}

const std::vector<std::string> kAllThree = {"a", "b", "c"};
const std::vector<std::string> kUnchanged = {"x := 1", "x := 1", "x := 1"};

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitWithThreeDocuments,
    ::testing::Values(QuitCase{"YesToAll", {drYes, drYes, drYes}, kAllThree, true,
                               {"x := 1 + a", "x := 1 + b", "x := 1 + c"}},
                      QuitCase{"NoToAll", {drNo, drNo, drNo}, kAllThree, true, kUnchanged},
                      QuitCase{"NoYesNo", {drNo, drYes, drNo}, kAllThree, true, {"x := 1", "x := 1 + b", "x := 1"}},
                      QuitCase{"CancelFirst", {drCancel}, {"a"}, false, kUnchanged},
                      QuitCase{"YesThenCancel", {drYes, drCancel}, {"a", "b"}, false,
                               {"x := 1 + a", "x := 1", "x := 1"}}),
    test::ByName());

TEST_F(UnsavedDocuments, AFailedSaveStopsTheQuit) {
  Open("a");
  EditTheBlock(" + 1");
  Open("b");
  // a's file is replaced by a folder of the same name: saving it fails.
  std::filesystem::remove(File("a.alg"));
  std::filesystem::create_directory(File("a.alg"));
  answers = {drYes};
  EXPECT_FALSE(w->close());
  EXPECT_EQ(AskedAbout(), std::vector<std::string>{"a"});
  ASSERT_FALSE(presenter_.shown.empty());
  EXPECT_EQ(presenter_.shown.back().Caption, "Write error");
  EXPECT_EQ(OpenCount(), 2);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(UnsavedDocuments, ANeverSavedDocumentIsSavedAsAndACancelledSaveAsStopsTheQuit) {
  w->ActionNowySchemat->trigger();  // measured when activated: it counts as modified
  Open("a");
  EditTheBlock(" + 1");
  answers = {drYes};
  files.save = std::nullopt;  // Save as cancelled
  EXPECT_FALSE(w->close());
  EXPECT_EQ(AskedAbout(), std::vector<std::string>{"Nowy algorytm1"});
  EXPECT_EQ(OpenCount(), 2);

  asked.clear();
  answers = {drYes, drNo};
  files.save = File("fresh");
  EXPECT_TRUE(w->close());
  EXPECT_EQ(AskedAbout(), (std::vector<std::string>{"Nowy algorytm1", "a"}));
  EXPECT_TRUE(std::filesystem::exists(File("fresh.alg")));
  EXPECT_EQ(OnDisk("a"), "x := 1");
}

TEST_F(UnsavedDocuments, CloseAsksOnlyAboutTheDocumentBeingClosed) {
  Open("a");
  EditTheBlock(" + 1");
  Open("b");
  w->ActionZamknijPlikZAlgorytmem->trigger();  // b is unchanged: closed without a question
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(OpenCount(), 1);
  answers = {drYes};
  w->ActionZamknijPlikZAlgorytmem->trigger();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(OpenCount(), 0);
  EXPECT_EQ(OnDisk("a"), "x := 1 + 1");
}

}  // namespace
}  // namespace quilo
