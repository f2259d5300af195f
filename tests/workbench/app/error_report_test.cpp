/*
 * Tests what the program does with an exception that nothing else catches, and the report and
 * recovery copies that follow. The pure helpers come first: BlockDump and DescribeException, which
 * supply the report's text. The ExceptionHandler fixture then throws from a QObject's event
 * handler and answers the error window (TBladForm) through the replaceable modal runner. It reads
 * the sent report back from the fake HTTP server's last request. The later tests check where
 * recovery copies of unsaved documents are written, which message names them, and when the program
 * ends.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <stdexcept>

#include "AppMain.h"
#include "TextFit.h"
#include "language/text/Cp1250.h"
#include "tests/support/Blocks.h"
#include "workbench/app/AboutWindow.h"
#include "workbench/app/ExternalLinks.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/FileBytes.h"
#include "workbench/run/RunController.h"

namespace quilo::test {
namespace {

// Kinds 1, 3, 4, 2 dump as Start, Przetwarzanie, Warunek and Koniec. Kind 0 gets no Blok line at
// all, and kind 9 gets Nieznany. Only the Warunek section adds Link2 and NoYes, here Link2="0" and
// NoYes="1" from Block(4, "x > 0", 3, 0, 1).
TEST(BlockDumpFormat, OneSectionPerBlockWithConditionFieldsOnlyForConditions) {
  const TBlockArray blocks = {Block(1, "", 1).Sized(80, 40), Block(3, "x := 1\r\ny := 2", 2).Sized(80, 40),
                              Block(4, "x > 0", 3, 0, 1).Sized(80, 40), Block(2, "", -1).Sized(80, 40),
                              Block(0, "", -1).Sized(80, 40), Block(9, "", -1).Sized(80, 40)};
  EXPECT_EQ(BlockDump(blocks),
            "\rcompilation "
            "\rBlok=\"Start\"\rKod=\"\"\rLink1=\"1\"\r"
            "\rBlok=\"Przetwarzanie\"\rKod=\"x := 1\r\ny := 2\"\rLink1=\"2\"\r"
            "\rBlok=\"Warunek\"\rKod=\"x > 0\"\rLink1=\"3\"\rLink2=\"0\"\rNoYes=\"1\"\r"
            "\rBlok=\"Koniec\"\rKod=\"\"\rLink1=\"-1\"\r"
            "\r\rKod=\"\"\rLink1=\"-1\"\r"
            "\rBlok=\"Nieznany\"\rKod=\"\"\rLink1=\"-1\"\r");
}

// ParentName is the direct base: runtime_error gives std::exception and out_of_range gives
// std::logic_error. Only bad_alloc sets OutOfMemory, and a thrown int has no class name, so it
// reads "unknown".
TEST(ExceptionDescription, NamesTheClassItsParentAndOutOfMemory) {
  const TExceptionInfo runtime = DescribeException(std::make_exception_ptr(std::runtime_error("boom")));
  EXPECT_EQ(runtime.Message, "boom");
  EXPECT_EQ(runtime.ClassName, "std::runtime_error");
  EXPECT_EQ(runtime.ParentName, "std::exception");
  EXPECT_FALSE(runtime.OutOfMemory);
  const TExceptionInfo range = DescribeException(std::make_exception_ptr(std::out_of_range("r")));
  EXPECT_EQ(range.ParentName, "std::logic_error");
  const TExceptionInfo memory = DescribeException(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_EQ(memory.ClassName, "std::bad_alloc");
  EXPECT_TRUE(memory.OutOfMemory);
  const TExceptionInfo unknown = DescribeException(std::make_exception_ptr(42));
  EXPECT_EQ(unknown.ClassName, "unknown");
}

// Throws out of its event handler, as a faulty slot or paint routine would.
class Thrower : public QObject {
 public:
  // Set before the event is sent; it is rethrown unchanged.
  std::exception_ptr error;
  bool event(QEvent *e) override {
    // Only a User event throws; every other event goes to the base handler.
    if (e->type() == QEvent::User) std::rethrow_exception(error);
    return QObject::event(e);
  }
};

class ExceptionHandler : public AppMainFixture {
 protected:
  // The modal runner is global, so it is cleared here to keep one test's answers from reaching the
  // next.
  void TearDown() override {
    SetModalRunner({});
    AppMainFixture::TearDown();
  }
  // Waits for a request, then takes the "dane" item from its request line. Splitting "GET
  // /path?query HTTP/1.1" on spaces leaves the path at index 1, and the dummy host in front lets
  // QUrl parse it. The result is empty when no request came.
  QString LastData() {
    EXPECT_TRUE(WaitFor([this] { return server_.Count() > 0; }));
    if (!server_.Count()) return {};
    const QUrl url = QUrl::fromEncoded("http://h" + server_.Requests().back().split(' ').value(1));
    return QUrlQuery(url.query(QUrl::FullyEncoded)).queryItemValue("dane", QUrl::FullyDecoded);
  }
  // sendEvent delivers the event at once, not through the queue, so the exception leaves from
  // inside this call.
  void Throw(std::exception_ptr error) {
    Thrower thrower;
    thrower.setObjectName("thrower");
    thrower.error = std::move(error);
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
  }
  FakeHttpServer server_;
};

TEST_F(ExceptionHandler, AnEventHandlersExceptionShowsTheErrorWindowAndIgnoreGoesOn) {
  AppMain &w = MakeMain(server_.Host());
  w.PilotMode = true;
  QString caption, tip;
  // The runner stands in for showing the dialog: it records the title and Label4's text and
  // answers Ignore. The test then expects terminated to stay 0.
  SetModalRunner([&](QDialog &dialog) {
    caption = dialog.windowTitle();
    tip = dialog.findChild<QLabel *>("Label4")->text();
    return mrIgnore;
  });
  Throw(std::make_exception_ptr(std::runtime_error("boom")));
  EXPECT_EQ(caption, "An unexpected error occurred");
  EXPECT_EQ(tip, "An error has occurred. Exit the application now to avoid similar errors.\r\nIf You want continue "
                 "press Ignore.");
  const QString report = LastData();
  // The report starts with the message, class and parent, then the receiving object's class and
  // the mouse coordinates.
  EXPECT_TRUE(report.startsWith("boom ClassName:std::runtime_error ClassParentName:std::exception Object:QObject"
                                "   MouseX="))
      << report.toStdString();
  EXPECT_TRUE(report.contains("  MouseY=")) << report.toStdString();
  EXPECT_TRUE(report.endsWith("  ")) << report.toStdString();  // nothing compiled: no block dump
  EXPECT_EQ(w.terminated, 0);
}

TEST_F(ExceptionHandler, TheErrorWindowShowsEveryTextWholeInEachStandInFace) {
  AppMain &w = MakeMain("www.a-rather-long-name-of-the-school-server.example.edu.pl:8080");
  const QString address = "quilo@www.a-rather-long-name-of-the-school-server.example.edu.pl";
  TBladForm form(&w);
  EXPECT_GE(form.width(), 450);
  EXPECT_GE(form.height(), 255);
  for (const QString &family : TahomaStandIns()) {
    SCOPED_TRACE(family.toStdString());
    QFont font = form.font();
    font.setFamilies({family});
    form.setFont(font);
    EXPECT_EQ(CutTexts(form), std::vector<std::string>{});
    EXPECT_EQ(form.Label5->Address(), address);
  }
  std::vector<QUrl> opened;
  SetExternalUrlOpener([&](const QUrl &url) {
    opened.push_back(url);
    return true;
  });
  // The opener is replaced to capture the mailto link and reset straight after, so no other test
  // opens a URL.
  form.Label5Click();
  SetExternalUrlOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "mailto:" + address);
}

TEST_F(ExceptionHandler, WithACompiledProgramTheReportEndsWithTheBlocks) {
  AppMain &w = MakeMain(server_.Host());
  w.PilotMode = true;
  w.Documents.Nowy1Click();
  w.Documents.Bloki = {Block(1, " ", 1).Sized(80, 40), Block(3, "x := 1", 2).Sized(80, 40),
                       Block(2, " ", -1).Sized(80, 40)};
  w.Documents.Bloki[1].Y = 60;
  w.Documents.Bloki[2].Y = 120;
  // run comes from the fixture; a successful compile is what makes the report end with the block
  // dump.
  ASSERT_TRUE(run);
  ASSERT_TRUE(run->Kompilator.Kompiluj(w.Documents.Bloki, MakeBreakPointArray(), {}));
  ASSERT_FALSE(run->Kompilator.IsEmpty());
  SetModalRunner([](QDialog &) { return mrIgnore; });
  Throw(std::make_exception_ptr(std::logic_error("bad")));
  const QString report = LastData();
  EXPECT_TRUE(report.endsWith("  \rcompilation \rBlok=\"Start\"\rKod=\" \"\rLink1=\"1\"\r\rBlok=\"Przetwarzanie\"\r"
                              "Kod=\"x := 1\"\rLink1=\"2\"\r\rBlok=\"Koniec\"\rKod=\" \"\rLink1=\"-1\"\r"))
      << report.toStdString();
}

TEST_F(ExceptionHandler, CloseEndsTheProgramAfterWritingRecoveryCopiesOfUnsavedDocuments) {
  AppMain &w = MakeMain();
  w.Documents.Nowy1Click();
  w.Documents.Bloki = {Block(1, "", 1).Sized(80, 40), Block(2, "", -1).Sized(80, 40)};
  w.DocumentModified = true;
  // Only the error window, whose object name is BladForm, is accepted, which ends the program; any
  // other dialog gets 0.
  SetModalRunner([](QDialog &dialog) { return dialog.objectName() == "BladForm" ? int(QDialog::Accepted) : 0; });
  Throw(std::make_exception_ptr(std::runtime_error("boom")));
  EXPECT_EQ(w.terminated, 1);
  // A document that was never saved gets a copy named after its title, in the working folder.
  const std::string copy = File("Nowy algorytm1.recovered.alg");
  std::string listing;
  // The folder's listing only feeds the failure message.
  for (const auto &entry : std::filesystem::directory_iterator(dir_)) listing += entry.path().filename().string() + ";";
  ASSERT_TRUE(std::filesystem::exists(copy)) << listing;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(copy, bytes));
  TBlockArray read;
  ASSERT_TRUE(DecodeSnapshot(bytes, read));
  EXPECT_EQ(read.size(), 2u);
  ASSERT_FALSE(presenter_.shown.empty());
  EXPECT_EQ(presenter_.shown.back().Caption, "Recovery copies");
  EXPECT_NE(presenter_.shown.back().Text.find("Nowy algorytm1.recovered.alg"), std::string::npos);
}

TEST_F(ExceptionHandler, ASavedDocumentGetsItsCopyBesideItsFileAndTheOriginalIsKept) {
  AppMain &w = MakeMain();
  w.Documents.Nowy1Click();
  w.Documents.Bloki = {Block(1, "", 1).Sized(80, 40), Block(2, "", -1).Sized(80, 40)};
  ASSERT_TRUE(w.Documents.SaveAlgorithmFile(File("plan.alg")));
  // The path is set by hand so the active record points at the saved file.
  w.Documents.ActiveRecord()->FullPath = File("plan.alg");
  const std::string original = Text("plan.alg");
  w.Documents.Bloki.push_back(Block(3, "y := 2", -1).Sized(80, 40));
  w.DocumentModified = true;
  SetModalRunner([](QDialog &) { return int(QDialog::Accepted); });
  Throw(std::make_exception_ptr(std::runtime_error("boom")));
  // The saved file keeps its two blocks; only the copy beside it holds the third.
  EXPECT_EQ(Text("plan.alg"), original);
  EXPECT_TRUE(Exists("plan.recovered.alg"));
}

TEST_F(ExceptionHandler, AnEditedDocumentBehindAFreshlyOpenedOneGetsItsCopy) {
  AppMain &w = MakeMain();
  w.Documents.Nowy1Click();
  w.Documents.Bloki = {Block(1, "", 1).Sized(80, 40), Block(2, "", -1).Sized(80, 40)};
  ASSERT_TRUE(w.Documents.SaveAlgorithmFile(File("plan.alg")));
  w.Documents.Bloki.push_back(Block(3, "y := 2", -1).Sized(80, 40));
  w.Documents.ComputeDocumentExtents();
  w.Documents.PushUndoSnapshot();
  // Opening plan.alg again makes an unchanged document active. The edited untitled one behind it
  // must still get its copy, and the reopened one none.
  ASSERT_TRUE(w.Documents.OpenAlgorithmFile(File("plan.alg")));  // unchanged, and active
  SetModalRunner([](QDialog &) { return int(QDialog::Accepted); });
  Throw(std::make_exception_ptr(std::runtime_error("boom")));
  EXPECT_TRUE(Exists("Nowy algorytm1.recovered.alg"));
  EXPECT_FALSE(Exists("plan.recovered.alg"));
}

TEST_F(ExceptionHandler, OutOfMemoryEndsAfterOneMessageWithoutTheErrorWindow) {
  AppMain &w = MakeMain();
  int windows = 0;
  // Counts dialogs; out of memory must show none, only the one message, and then end the program.
  SetModalRunner([&](QDialog &) { return ++windows; });
  Throw(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_EQ(windows, 0);
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Caption, "Not enough memory");
  EXPECT_EQ(presenter_.shown[0].Text, "Program will shut down now, due to lack of memory");
  EXPECT_EQ(w.terminated, 1);
}

// Text of only whitespace sends nothing and stays in the box. Other text is sent trimmed, the box
// is cleared, and PilotMode is left as it was. Ignore stays the default button.
TEST_F(ExceptionHandler, ErrorWindowSendSendsOnlyANonBlankDescription) {
  AppMain &w = MakeMain(server_.Host());
  w.PilotMode = false;
  TBladForm form(&w);
  form.Memo1->setPlainText("  \t ");
  form.BitBtn4->click();
  EXPECT_TRUE(presenter_.shown.empty());
  EXPECT_EQ(form.Memo1->toPlainText(), "  \t ");
  form.Memo1->setPlainText("  clicked Run twice  ");
  form.BitBtn4->click();
  EXPECT_EQ(LastData(), "clicked Run twice");
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Caption, "Message sending");
  EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
  EXPECT_FALSE(w.PilotMode);
  EXPECT_TRUE(form.BitBtn3->isDefault());
  EXPECT_EQ(form.BitBtn3->text(), "&Ignore");
}

}  // namespace
}  // namespace quilo::test

namespace quilo::test {
namespace {

// A copy that cannot go beside its document or the program goes to the user's state folder; the
// message names every document that got no copy at all.
TEST_F(ExceptionHandler, ACopyWithNoPlaceBesideItsDocumentGoesToTheStateFolderAndWhatGotNoneIsNamed) {
  struct Case {
    const char *name;
    bool stateWritable;
  };
  // Two cases, run one after another in the same fixture: the state folder can be written, or it
  // cannot.
  for (const Case &c : {Case{"StateFolder", true}, Case{"Nowhere", false}}) {
    SCOPED_TRACE(c.name);
    AppMain &w = MakeMain();
    std::filesystem::create_directories(File("gone"));
    const TBlockArray blocks = {Block(1, "", 1).Sized(80, 40), Block(2, "", -1).Sized(80, 40)};
    w.Documents.Nowy1Click();
    w.Documents.Bloki = blocks;
    w.Documents.ComputeDocumentExtents();
    w.Documents.PushUndoSnapshot();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeAlgorithm(blocks, "1.0.0.0", bytes, nullptr));
    ASSERT_TRUE(ReplaceFileBytes(File("gone/plan.alg"), bytes));
    ASSERT_TRUE(w.Documents.OpenAlgorithmFile(File("gone/plan.alg")));
    w.Documents.Bloki.push_back(Block(3, "y := 2", -1).Sized(80, 40));
    w.Documents.ComputeDocumentExtents();
    w.Documents.PushUndoSnapshot();
    // The folder is removed after the document was opened, so no copy can go beside it.
    std::filesystem::remove_all(File("gone"));  // the document's folder removed
    // Nothing can be made below a plain file, not even by root: the program folder of an
    // installation the user cannot write to.
    Write("file", "x");
    // The program folder's path runs through a plain file, so nothing can be created there either.
    SetProgramFolder(File("file") + "/program");
    // In the Nowhere case the state folder also lies below the file, leaving no place at all for a
    // copy.
    if (!c.stateWritable) SetUserStateFolder(File("file") + "/state");
    SetModalRunner([](QDialog &) { return int(QDialog::Accepted); });
    presenter_.shown.clear();
    Throw(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(w.terminated, 1);
    ASSERT_FALSE(presenter_.shown.empty());
    EXPECT_EQ(presenter_.shown.back().Caption, "Recovery copies");
    // With a writable state folder, both copies land in state/recovery and the untitled one is
    // marked "never saved". Otherwise the message lists the untitled document's title and
    // plan.alg's old path, which got no copy. Lines are joined with \r\n.
    const std::string expected =
        c.stateWritable ? "Documents with unsaved changes were written to:\r\n" +
                              File("state/recovery/Nowy algorytm1.recovered.alg") + " (never saved)\r\n" +
                              File("state/recovery/plan.recovered.alg") + " (from " + File("gone/plan.alg") + ")"
                        : "No recovery copy could be written of:\r\nNowy algorytm1\r\n" + File("gone/plan.alg");
    EXPECT_EQ(presenter_.shown.back().Text, expected);
    TBlockArray read;
    if (c.stateWritable) {
      ASSERT_TRUE(ReadFileBytes(File("state/recovery/plan.recovered.alg"), bytes));
      ASSERT_TRUE(DecodeSnapshot(bytes, read));
      // Three blocks: the copy holds the edit made after the file was opened.
      EXPECT_EQ(read.size(), 3u);
    }
    // The window, program folder and state folder are put back, so the next case starts as the
    // first did.
    window_.reset();
    SetProgramFolder(dir_.string());
    SetUserStateFolder(File("state"));
    std::filesystem::remove_all(File("state"));
  }
}

}  // namespace
}  // namespace quilo::test
