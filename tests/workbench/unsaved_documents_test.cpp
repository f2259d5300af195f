// Unsaved work in several open documents, through the real main window: each document keeps its
// own change mark, and closing the window asks about every modified document in turn.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RunTestSupport.h"
#include "tests/support/CaseNames.h"
#include "workbench/canvasview/FlowchartCanvas.h"
#include "workbench/canvasview/MainCanvas.h"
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

using QuietMain = test::QuietMainAlone;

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
    TypeBehindText(typed);
  }
  // Types behind the text of the block the editor shows.
  void TypeBehindText(const QString &typed) {
    TCodeEditor *editor = tools->CodeEditor;
    QTextCursor c = editor->textCursor();
    c.movePosition(QTextCursor::End);
    editor->setTextCursor(c);
    for (QChar ch : typed) {
      QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(editor, &e);
    }
  }
  // Places a processing block with its tool at a free place of the canvas.
  void PlaceBlock() {
    w->ActionBlokPrzetwarzaniaDanych->trigger();
    ClickCanvas(QPoint(300, 300));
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
  std::vector<std::string> stillModified;  // after a cancelled quit: those not saved on the way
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
  EXPECT_EQ(AskedAbout(), c.stillModified);
}

const std::vector<std::string> kAllThree = {"a", "b", "c"};
const std::vector<std::string> kUnchanged = {"x := 1", "x := 1", "x := 1"};

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitWithThreeDocuments,
    ::testing::Values(QuitCase{"YesToAll", {drYes, drYes, drYes}, kAllThree, true,
                               {"x := 1 + a", "x := 1 + b", "x := 1 + c"}, {}},
                      QuitCase{"NoToAll", {drNo, drNo, drNo}, kAllThree, true, kUnchanged, {}},
                      QuitCase{"NoYesNo", {drNo, drYes, drNo}, kAllThree, true, {"x := 1", "x := 1 + b", "x := 1"}, {}},
                      QuitCase{"CancelFirst", {drCancel}, {"a"}, false, kUnchanged, kAllThree},
                      QuitCase{"YesThenCancel", {drYes, drCancel}, {"a", "b"}, false,
                               {"x := 1 + a", "x := 1", "x := 1"}, {"b", "c"}}),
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
  w->ActionNowySchemat->trigger();
  PlaceBlock();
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

// Documents of one name are told apart where the user is asked about them: the question names
// the file and, for one file open twice, which of its documents it is.
TEST_F(UnsavedDocuments, DocumentsOfOneNameAreToldApartInTheirQuestions) {
  std::filesystem::create_directory(File("other"));
  Write("other/a", "x := 1");
  Open("a");
  EditTheBlock(" + 1");
  Open("a");
  EditTheBlock(" + 2");
  Open("other/a");
  EditTheBlock(" + 3");
  Open("b");
  EditTheBlock(" + 4");
  answers = {drNo, drNo, drNo, drNo};
  EXPECT_TRUE(w->close());
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].text,
            File("a.alg") + " (open 2 times: this is number 1 of them in the list of open files)\r" + kQuitQuestion);
  EXPECT_EQ(asked[1].text,
            File("a.alg") + " (open 2 times: this is number 2 of them in the list of open files)\r" + kQuitQuestion);
  EXPECT_EQ(asked[2].text, File("other/a.alg") + "\r" + kQuitQuestion);
  EXPECT_EQ(asked[3].text, kQuitQuestion) << "a name of its own needs no more";
}

// Save as onto the file of another open document says so; that document then differs from its
// file and is asked about, and the one saved is told apart from it.
TEST_F(UnsavedDocuments, SaveAsOntoTheFileOfAnotherOpenDocumentSaysSo) {
  Open("a");
  Open("b");
  EditTheBlock(" + 2");
  files.save = File("a.alg");
  presenter_.answers = {drYes};
  w->ActionZapiszJako->trigger();
  ASSERT_FALSE(presenter_.shown.empty());
  EXPECT_EQ(presenter_.shown.back().Caption, "Confirm Save As");
  EXPECT_EQ(presenter_.shown.back().Text,
            "a.alg already exists.\rIt is open as the document \"a\" too.\rDo you want to replace it?");
  EXPECT_EQ(OnDisk("a"), "x := 1 + 2");
  EXPECT_FALSE(w->DocumentModified);

  // Save as onto a file no other document holds asks as always.
  files.save = File("b.alg");
  presenter_.answers = {drYes};
  w->ActionZapiszJako->trigger();
  EXPECT_EQ(presenter_.shown.back().Text, "b.alg already exists.\rDo you want to replace it?");

  EditTheBlock("0");
  answers = {drNo, drNo};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(AskedAbout(), (std::vector<std::string>{"a", "b"}));
}

// A small flowchart, start -> x := 1 -> y := 2 -> x > 0 -> end, opened from its file, and what a
// user does to it in the window: every change of what Save writes marks the document and Quit
// asks about it; anything else leaves it clear and Quit asks nothing.
class ChangeMarks : public UnsavedDocuments {
 public:
  void SetUp() override {
    UnsavedDocuments::SetUp();
    TBlockArray blocks = {Made(bkStart, " ", 60, 20, 1), Made(bkPrzetwarzanie, "x := 1", 40, 100, 4),
                          Made(bkWarunek, "x > 0", 40, 220, 3, 3), Made(bkKoniec, " ", 60, 340),
                          Made(bkPrzetwarzanie, "y := 2", 300, 150, 2)};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeAlgorithm(blocks, "1.0.0.0", bytes, nullptr));
    ASSERT_TRUE(ReplaceFileBytes(File("flow.alg"), bytes));
    Open("flow");
    ASSERT_EQ(w->Documents.Bloki.size(), 5u);
    ASSERT_FALSE(w->DocumentModified);
  }

  // Edits.
  void DragABlock() { Drag(Centre(4), Centre(4) + QPoint(40, 30)); }
  void TypeInTheBlockEditor() { TypeInto(1, "+1"); }
  void PlaceANewBlock() { PlaceBlock(); }
  void LinkWithCtrlClick() {
    Click(Centre(4));
    Click(Centre(3), Qt::ControlModifier);
  }
  void LinkWithShiftClick() {
    Click(Centre(2));
    Click(Centre(1), Qt::ShiftModifier);
  }
  void CutABand() {
    Band(4);
    w->ActionWytnij->trigger();
  }
  void RemoveConnections() {
    Click(Centre(1));
    w->ActionUsunPolaczenia->trigger();
  }
  void CopyAndPaste() {
    Click(Centre(3));  // the end links nowhere: the paste asks nothing
    w->ActionKopiuj->trigger();
    w->ActionWklej->trigger();
  }
  void FillColour() {
    Click(Centre(4));
    tools->ColorDialog = [](TColor &c) { return c = 0x00FF00, true; };
    tools->acZmienKolorWypelnienia->trigger();
  }
  void Font() {
    Click(Centre(4));
    tools->FontDialog = [](std::string &name, int32_t &size) { return name = "Courier New", size = 14, true; };
    tools->acZmienCzcionke->trigger();
  }
  // The font's new block sizes are part of its change: pointing at the block again adds nothing.
  void FontThenClick() {
    Font();
    Click(Centre(4));
  }
  void AlignABand() {
    Band(1, 4);
    w->ActionWyrownajPionowo->trigger();
  }
  void SwapYesAndNo() {
    Click(Centre(2));
    tools->TBXButtonZamienTakNie->click();
  }
  void UndoAfterSave() {
    DragABlock();
    w->ActionZapiszPlik->trigger();
    w->ActionCofnij->trigger();
  }

  // Anything else.
  void ClickABlock() { Click(Centre(1)); }
  void ClickEmptySpace() { Click(QPoint(500, 400)); }
  void SelectABand() { Band(1, 4); }
  void Copy() {
    Click(Centre(4));
    w->ActionKopiuj->trigger();
  }
  void Zoom() { w->tbComboBoxLupa->setCurrentIndex(6); }
  void Pan() {
    w->ActionPrzesunObszarRoboczy->trigger();
    Drag(QPoint(500, 400), QPoint(450, 350));
  }
  void SwitchDocuments() {
    Open("a");
    Switch(1);
  }
  void NewDocument() { w->ActionNowySchemat->trigger(); }
  void ExportToClipboard() { w->ActionEksportujDoSchowka->trigger(); }
  void Run() { w->ActionUruchom->trigger(); }
  void SaveAfterAnEdit() {
    DragABlock();
    w->ActionZapiszPlik->trigger();
  }

 protected:
  static Tobj Made(int32_t kind, const char *text, int32_t x, int32_t y, int32_t link1 = -1, int32_t link2 = -1) {
    Tobj b;
    b.X = x, b.Y = y, b.Width = 120, b.Height = 40, b.Kind = kind, b.Kod = text, b.Link1 = link1, b.Link2 = link2;
    b.Styl.KolorWypelnienia = 0xFFFFFF;
    b.Styl.NazwaCzcionki = "Arial";
    b.Styl.RozmiarCzcionki = 10;
    return b;
  }
  // The canvas pixel of a block's centre at the document's view.
  QPoint Centre(size_t index) const {
    const TWorkbenchState &ws = w->Documents;
    const Tobj &b = ws.Bloki.at(index);
    return QPoint(ws.OffsetX + b.X + b.Width / 2, ws.OffsetY + b.Y + b.Height / 2);
  }
  static void Mouse(QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWidget *canvas = MainCanvas();
    QMouseEvent e(type, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
    QCoreApplication::sendEvent(canvas, &e);
  }
  static void Click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, at, keys);
    Mouse(QEvent::MouseButtonRelease, at, keys);
  }
  static void Drag(QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, from);
    for (int step = 1; step <= 4; ++step) Mouse(QEvent::MouseMove, from + (to - from) * step / 4);
    Mouse(QEvent::MouseButtonRelease, to);
  }
  // A rubber band from empty space around the blocks named.
  void Band(size_t first, size_t last = SIZE_MAX) {
    const TWorkbenchState &ws = w->Documents;
    const Tobj &a = ws.Bloki.at(first), &b = ws.Bloki.at(last == SIZE_MAX ? first : last);
    const int left = std::min(a.X, b.X) - 10, top = std::min(a.Y, b.Y) - 10;
    const int right = std::max(a.X + a.Width, b.X + b.Width) + 10;
    const int bottom = std::max(a.Y + a.Height, b.Y + b.Height) + 10;
    Drag(QPoint(ws.OffsetX + right, ws.OffsetY + bottom), QPoint(ws.OffsetX + left, ws.OffsetY + top));
  }
  void TypeInto(size_t index, const QString &typed) {
    Click(Centre(index));
    TypeBehindText(typed);
  }
};

struct MarkCase {
  const char *name;
  void (ChangeMarks::*act)();
  bool marks;
  size_t undoEntries;  // the flowchart's snapshots afterwards: one is the document as read
};
void PrintTo(const MarkCase &c, std::ostream *os) { *os << c.name; }

class MarkOfEachAction : public ChangeMarks, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkOfEachAction, SetByEveryChangeOfWhatSaveWritesAndByNothingElse) {
  const MarkCase &c = GetParam();
  (this->*c.act)();
  const TWorkbenchState &ws = w->Documents;
  EXPECT_EQ(ws.DocumentIsModified(1), c.marks);
  EXPECT_EQ(ws.OtwartePliki.at(0).UndoStack.size(), c.undoEntries);
  answers = {drNo, drNo, drNo};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(AskedAbout(), c.marks ? std::vector<std::string>{"flow"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Actions, MarkOfEachAction,
    ::testing::Values(MarkCase{"DragABlock", &ChangeMarks::DragABlock, true, 2},
                      MarkCase{"TypeInTheBlockEditor", &ChangeMarks::TypeInTheBlockEditor, true, 3},
                      MarkCase{"PlaceANewBlock", &ChangeMarks::PlaceANewBlock, true, 2},
                      MarkCase{"LinkWithCtrlClick", &ChangeMarks::LinkWithCtrlClick, true, 2},
                      MarkCase{"LinkWithShiftClick", &ChangeMarks::LinkWithShiftClick, true, 2},
                      MarkCase{"CutABand", &ChangeMarks::CutABand, true, 2},
                      MarkCase{"RemoveConnections", &ChangeMarks::RemoveConnections, true, 2},
                      MarkCase{"CopyAndPaste", &ChangeMarks::CopyAndPaste, true, 2},
                      MarkCase{"FillColour", &ChangeMarks::FillColour, true, 2},
                      MarkCase{"Font", &ChangeMarks::Font, true, 2},
                      MarkCase{"FontThenClick", &ChangeMarks::FontThenClick, true, 2},
                      MarkCase{"AlignABand", &ChangeMarks::AlignABand, true, 2},
                      MarkCase{"SwapYesAndNo", &ChangeMarks::SwapYesAndNo, true, 2},
                      MarkCase{"UndoAfterSave", &ChangeMarks::UndoAfterSave, true, 1},
                      MarkCase{"ClickABlock", &ChangeMarks::ClickABlock, false, 1},
                      MarkCase{"ClickEmptySpace", &ChangeMarks::ClickEmptySpace, false, 1},
                      MarkCase{"SelectABand", &ChangeMarks::SelectABand, false, 1},
                      MarkCase{"Copy", &ChangeMarks::Copy, false, 1},
                      MarkCase{"Zoom", &ChangeMarks::Zoom, false, 1},
                      MarkCase{"Pan", &ChangeMarks::Pan, false, 1},
                      MarkCase{"SwitchDocuments", &ChangeMarks::SwitchDocuments, false, 1},
                      MarkCase{"NewDocument", &ChangeMarks::NewDocument, false, 1},
                      MarkCase{"ExportToClipboard", &ChangeMarks::ExportToClipboard, false, 1},
                      MarkCase{"Run", &ChangeMarks::Run, false, 1},
                      MarkCase{"SaveAfterAnEdit", &ChangeMarks::SaveAfterAnEdit, false, 2}),
    [](const ::testing::TestParamInfo<MarkCase> &i) { return std::string(i.param.name); });

TEST_F(ChangeMarks, PasteIntoAnotherDocumentMarksThatDocumentOnly) {
  Click(Centre(3));
  w->ActionKopiuj->trigger();
  Open("a");
  w->ActionWklej->trigger();
  ASSERT_EQ(w->Documents.Bloki.size(), 2u);
  answers = {drNo, drNo};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(AskedAbout(), std::vector<std::string>{"a"});
}

// Documents only opened, looked at and run have nothing to lose.
TEST_F(ChangeMarks, DocumentsOpenedAndRunAreNotAskedAbout) {
  Open("a");
  Open("b");
  for (int i : {1, 2, 3, 1}) {
    Switch(i);
    w->ActionUruchom->trigger();
  }
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(AskedAbout().empty());
}

TEST_F(ChangeMarks, CloseRightAfterCtrlSAsksNothing) {
  DragABlock();
  QApplication::setActiveWindow(w.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_FALSE(w->DocumentModified);
  w->ActionZamknijPlikZAlgorytmem->trigger();
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(OpenCount(), 0);
}

// One file open in several documents. A save of one marks the others on its file, and a Save
// asks before replacing a file that changed since its document read or wrote it, naming the open
// document that wrote it.
class OneFileInSeveralDocuments : public UnsavedDocuments {
 protected:
  void PressCtrlS() {
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
  }
  // The questions asked since the last call.
  std::vector<std::string> Questions() {
    std::vector<std::string> texts;
    for (const Asked &a : asked) texts.push_back(a.text);
    asked.clear();
    return texts;
  }
  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    for (int i = 1; i <= OpenCount(); ++i) marks.push_back(w->Documents.DocumentIsModified(i));
    return marks;
  }
  std::string Text() const { return w->Documents.Bloki.size() == 1 ? w->Documents.Bloki[0].Kod : "?"; }
  // The question about a document of a.alg, open `times` times, when it is number `place` of them.
  std::string AboutCopy(int place, int times, const char *question = kQuitQuestion) const {
    return File("a.alg") + " (open " + std::to_string(times) + " times: this is number " + std::to_string(place) +
           " of them in the list of open files)\r" + question;
  }
  static std::string Replace(const std::string &writtenBy = "") {
    return "a.alg was changed since this document was opened or saved.\r" + writtenBy + "Do you want to replace it?";
  }
  static std::string WrittenBy(int place, int of) {
    return "It was written by the document \"a\" (number " + std::to_string(place) + " of the " + std::to_string(of) +
           " documents open on this file).\r";
  }
};

// a.alg opened twice; the first copy is edited and saved, then the second, which asks before it
// replaces the first's edit.
struct TwiceCase {
  std::string name;
  int replace;            // the answer to the question of the second Save
  std::string onDisk;     // afterwards
  std::vector<bool> marks;
  int askedAtQuit;        // the copy that Quit asks about
};
void PrintTo(const TwiceCase &c, std::ostream *os) { *os << c.name; }

class SavingBothCopies : public OneFileInSeveralDocuments, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(SavingBothCopies, TheSecondSaveAsksAndTheCopyWhoseEditIsNotInTheFileKeepsItsMark) {
  const TwiceCase &c = GetParam();
  Open("a");
  Open("a");
  Switch(1);
  EditTheBlock(" + 1");
  PressCtrlS();
  EXPECT_TRUE(Questions().empty()) << "nothing changed the file since it was read";
  EXPECT_EQ(OnDisk("a"), "x := 1 + 1");
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true})) << "the second copy now differs from its file";

  Switch(2);
  ASSERT_EQ(Text(), "x := 1");
  EditTheBlock(" + 2");
  answers = {c.replace};
  PressCtrlS();
  EXPECT_EQ(Questions(), std::vector<std::string>{Replace(WrittenBy(1, 2))});
  EXPECT_EQ(OnDisk("a"), c.onDisk);
  EXPECT_EQ(Marks(), c.marks);

  answers = {drNo};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(Questions(), std::vector<std::string>{AboutCopy(c.askedAtQuit, 2)});
  EXPECT_EQ(OnDisk("a"), c.onDisk);
}

INSTANTIATE_TEST_SUITE_P(Answers, SavingBothCopies,
                         ::testing::Values(TwiceCase{"Replace", drYes, "x := 1 + 2", {true, false}, 1},
                                           TwiceCase{"Keep", drNo, "x := 1 + 1", {false, true}, 2}),
                         test::ByName());

TEST_F(OneFileInSeveralDocuments, CloseAsksAboutTheCopyThatAnotherSaveLeftBehind) {
  Open("a");
  Open("a");
  Switch(1);
  EditTheBlock(" + 1");
  PressCtrlS();
  Switch(2);
  // Yes saves, and the save asks before it puts the old text back over the first copy's edit.
  answers = {drYes, drNo};
  w->ActionZamknijPlikZAlgorytmem->trigger();
  EXPECT_EQ(Questions(), (std::vector<std::string>{
                             AboutCopy(2, 2, "If you do not save your algorithm, changes will be lost.\rDo you "
                                             "want to save the algorithm?"),
                             Replace(WrittenBy(1, 2))}));
  EXPECT_EQ(OpenCount(), 2) << "a document closes only after its requested save succeeded";
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true}));
  answers = {drNo};
  w->ActionZamknijPlikZAlgorytmem->trigger();
  EXPECT_EQ(Questions().size(), 1u);
  EXPECT_EQ(OpenCount(), 1);
  EXPECT_EQ(OnDisk("a"), "x := 1 + 1");
}

TEST_F(OneFileInSeveralDocuments, AThirdCopyIsMarkedAndTheQuestionNamesTheCopyThatWrote) {
  for (int i = 0; i < 3; ++i) Open("a");
  Switch(2);
  EditTheBlock(" + 2");
  PressCtrlS();
  EXPECT_TRUE(Questions().empty());
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
  Switch(3);
  EditTheBlock(" + 3");
  answers = {drYes};
  PressCtrlS();
  EXPECT_EQ(Questions(), std::vector<std::string>{Replace(WrittenBy(2, 3))});
  EXPECT_EQ(OnDisk("a"), "x := 1 + 3");
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, false}));
  answers = {drNo, drNo};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(Questions(), (std::vector<std::string>{AboutCopy(1, 3), AboutCopy(2, 3)}));
}

// A new document saved as a.alg while an edited document holds that file: that document differs
// from its file now, so Quit asks about it, and its save asks before replacing the new one's
// text, which is marked in turn and asked about.
class SaveAsOntoAHeldFile : public OneFileInSeveralDocuments, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveAsOntoAHeldFile, QuitAsksAboutBothAndNeverLosesEither) {
  const bool newFirst = GetParam();
  const auto openA = [this] {
    Open("a");
    EditTheBlock(" + 1");
  };
  const auto newB = [this] {
    w->ActionNowySchemat->trigger();
    PlaceBlock();
    // A placed block is narrow: pressed left of its middle, where nothing else is.
    const TWorkbenchState &ws = w->Documents;
    const Tobj &placed = ws.Bloki.at(0);
    ClickCanvas(QPoint(ws.OffsetX + placed.X + std::max(2, (placed.Width - 25) / 2),
                       ws.OffsetY + placed.Y + placed.Height / 2));
    ASSERT_EQ(ws.CurrentBlock, 0);
    TypeBehindText("y := 2");
  };
  if (newFirst) {
    newB();
    openA();
    Switch(1);
  } else {
    openA();
    newB();
  }
  const std::string typed = Text();
  ASSERT_EQ(typed, "y := 2");
  files.save = File("a.alg");
  presenter_.answers = {drYes};
  w->ActionZapiszJako->trigger();
  EXPECT_EQ(presenter_.shown.back().Text,
            "a.alg already exists.\rIt is open as the document \"a\" too.\rDo you want to replace it?");
  ASSERT_EQ(OnDisk("a"), typed);
  const int a = newFirst ? 2 : 1, b = 3 - a;
  EXPECT_TRUE(w->Documents.DocumentIsModified(a));
  EXPECT_FALSE(w->Documents.DocumentIsModified(b));

  // No to the replacing: the file keeps the new document's text and Quit stops.
  answers = {drYes, drNo};
  EXPECT_FALSE(w->close());
  EXPECT_EQ(Questions(), (std::vector<std::string>{AboutCopy(a, 2), Replace(WrittenBy(b, 2))}));
  EXPECT_EQ(OnDisk("a"), typed);
  EXPECT_TRUE(w->isVisible());

  answers = {drYes, drYes, drNo};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(Questions(), (std::vector<std::string>{AboutCopy(a, 2), Replace(WrittenBy(b, 2)), AboutCopy(b, 2)}));
  EXPECT_EQ(OnDisk("a"), "x := 1 + 1");
}

INSTANTIATE_TEST_SUITE_P(Order, SaveAsOntoAHeldFile, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) {
                           return std::string(i.param ? "NewDocumentFirst" : "HeldDocumentFirst");
                         });

// One document saved once and edited again, then its file as something else leaves it.
struct ChangedFileCase {
  std::string name;
  void (*change)(const std::string &path);
  int answer;
  bool asks;
  std::string onDisk;
  bool marked;
};
void PrintTo(const ChangedFileCase &c, std::ostream *os) { *os << c.name; }

class SaveOntoAChangedFile : public OneFileInSeveralDocuments, public ::testing::WithParamInterface<ChangedFileCase> {};

void Untouched(const std::string &) {}
void Removed(const std::string &path) { std::filesystem::remove(path); }
void RewrittenAlike(const std::string &path) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  ASSERT_TRUE(ReplaceFileBytes(path, bytes));
}
void ChangedElsewhere(const std::string &path) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  bytes[bytes.size() - 4] ^= 1;  // the font size of the one block: 10 becomes 11
  ASSERT_TRUE(ReplaceFileBytes(path, bytes));
}

TEST_P(SaveOntoAChangedFile, AsksOnlyWhenTheContentsAreNotWhatTheDocumentLastWrote) {
  const ChangedFileCase &c = GetParam();
  Open("a");
  EditTheBlock(" + 1");
  PressCtrlS();
  EditTheBlock(" + 2");
  c.change(File("a.alg"));
  answers = {c.answer};
  PressCtrlS();
  EXPECT_EQ(Questions(), c.asks ? std::vector<std::string>{Replace()} : std::vector<std::string>{});
  EXPECT_EQ(OnDisk("a"), c.onDisk);
  EXPECT_EQ(w->DocumentModified, c.marked);
  answers = {drNo};
  EXPECT_TRUE(w->close());
  EXPECT_EQ(Questions().size(), c.marked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveOntoAChangedFile,
    ::testing::Values(ChangedFileCase{"Untouched", Untouched, drNo, false, "x := 1 + 1 + 2", false},
                      ChangedFileCase{"RewrittenAlike", RewrittenAlike, drNo, false, "x := 1 + 1 + 2", false},
                      ChangedFileCase{"Removed", Removed, drNo, false, "x := 1 + 1 + 2", false},
                      ChangedFileCase{"ChangedElsewhereReplaced", ChangedElsewhere, drYes, true, "x := 1 + 1 + 2", false},
                      ChangedFileCase{"ChangedElsewhereKept", ChangedElsewhere, drNo, true, "x := 1 + 1", true}),
    test::ByName());

}  // namespace
}  // namespace quilo
