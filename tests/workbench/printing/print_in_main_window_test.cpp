// Print, Export to clipboard and Export to file as the File menu runs them in the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <filesystem>

#include "tests/workbench/app/AppMain.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/canvas/PrintPlacement.h"
#include "workbench/documents/PrintAndExport.h"

namespace quilo::test {
namespace {

// Each test begins with a shown 1000 by 700 main window holding one new document with a single 200
// by 100 processing block, and that document is marked unmodified, so the tests can check that
// print and export leave it unmodified.
class PrintFixture : public AppMainFixture {
 protected:
  void SetUp() override {
    AppMainFixture::SetUp();
    AppMain &w = MakeMain();
    w.resize(1000, 700);
    w.show();
    QCoreApplication::processEvents();
    w.ActionNowySchemat->trigger();
    Tobj block;
    block.X = 40, block.Y = 60, block.Width = 200, block.Height = 100, block.Kind = bkPrzetwarzanie;
    block.Kod = "suma := 1";
    w.Documents.Bloki.push_back(block);
    // The extents are recomputed after the block is pushed directly, because print placement and
    // export size are taken from DocWidth and DocHeight.
    w.Documents.ComputeDocumentExtents();
    w.DocumentModified = false;
  }
  void TearDown() override {
    SetModalRunner({});
    // MainPrinter is shared across tests, so tests that switch it to PDF output have it switched
    // back here.
    MainPrinter().setOutputFormat(QPrinter::NativeFormat);
    AppMainFixture::TearDown();
  }
  // Answers the export dialog with a name and the filter at that 1-based position.
  void AnswerExport(const QString &name, int filter) {
    SetModalRunner([name, filter](QDialog &dialog) {
      auto &files = static_cast<QFileDialog &>(dialog);
      EXPECT_EQ(files.windowTitle(), "Export to file");
      // The filter is counted from 1; nameFilters().value returns an empty string for a position
      // that does not exist.
      files.selectNameFilter(files.nameFilters().value(filter - 1));
      files.selectFile(name);
      return int(QDialog::Accepted);
    });
  }
  AppMain &W() { return *window_; }
};

TEST_F(PrintFixture, PrintingMakesOnePageWithThePictureCentredAtItsPrintedSize) {
  const QString pdf = QString::fromStdString(File("page.pdf"));
  QPrinter &printer = MainPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setResolution(600);
  SetModalRunner([](QDialog &dialog) {
    // Only the print dialog named "pd" is expected; the runner accepts it without showing it.
    EXPECT_EQ(dialog.objectName(), "pd");
    return int(QDialog::Accepted);
  });
  W().ActionDrukuj->trigger();
  EXPECT_EQ(W().StatusPanel0->text(), "Document has been centered.");
  EXPECT_FALSE(W().DocumentModified);
  // The print job is named after the window caption of the active document.
  EXPECT_EQ(printer.docName(), "Quilo - design and analysis of algorithm - Nowy algorytm1");
  ASSERT_TRUE(QFile::exists(pdf));

  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  // The checks above still run when the renderer is missing; only the pixel checks are skipped.
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  // One page, rendered at 72 dpi: the block's picture is where the placement says, in points.
  ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", "72", "-png", pdf, QString::fromStdString(File("page"))}), 0);
  ASSERT_TRUE(Exists("page-1.png"));
  EXPECT_FALSE(Exists("page-2.png"));
  const QImage page(QString::fromStdString(File("page-1.png")));
  ASSERT_FALSE(page.isNull());
  QRect ink;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 200) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  const QRect area = printer.pageRect(QPrinter::DevicePixel).toRect();
  // The margins are given as the offset of the printable area from the paper's corner, in device
  // pixels.
  TPrinterQuantities q{printer.logicalDpiX(), printer.logicalDpiY(), paper.width(), paper.height(),
                       area.left() - paper.left(), area.top() - paper.top()};
  const TPrintPlacement place = PlacePrint(q, W().Documents.DocWidth, W().Documents.DocHeight);
  ASSERT_TRUE(place.Centered);
  // With DpiX at 600, one device pixel is 72 / 600 = 0.12 points, so a placement 1000 pixels wide
  // becomes 120 points.
  const double toPoints = 72.0 / q.DpiX;
  const QRect expected(qRound(place.X * toPoints), qRound(place.Y * toPoints), qRound(place.Width * toPoints),
                       qRound(place.Height * toPoints));
  // Two points of slack allow for rounding and anti-aliased edges.
  EXPECT_TRUE(expected.adjusted(-2, -2, 2, 2).contains(ink)) << "ink " << ink.x() << "," << ink.y() << " "
                                                             << ink.width() << "x" << ink.height();
  // The block is 200 x 100 units; at 72 dpi a unit is a point.
  EXPECT_NEAR(ink.width(), 200, 3);
  EXPECT_NEAR(ink.height(), 100, 3);
}

// The printer's margins are the offsets of its printable area: a flowchart too wide for the page
// is scaled into the area between them, not to the sheet's edges.
TEST_F(PrintFixture, AWideFlowchartIsScaledIntoThePrintableArea) {
  // A block 3000 units wide is wider than the printable width of A4, so the picture has to be
  // scaled down rather than centred.
  W().Documents.Bloki[0].Width = 3000;
  W().Documents.ComputeDocumentExtents();
  W().DocumentModified = false;
  const QString pdf = QString::fromStdString(File("wide.pdf"));
  QPrinter &printer = MainPrinter();
  // The layout is saved before the margins are changed, and it is put back once they have been
  // read, because the printer is shared with other tests.
  const QPageLayout before = printer.pageLayout();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setResolution(600);
  printer.setPageMargins(QMarginsF(40, 30, 40, 30), QPageLayout::Millimeter);
  SetModalRunner([](QDialog &) { return int(QDialog::Accepted); });
  W().ActionDrukuj->trigger();
  // The margins are read in points, which equal rendered pixels at 72 dpi, so they can be compared
  // directly with ink columns.
  const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
  printer.setPageLayout(before);
  EXPECT_EQ(W().StatusPanel0->text(), "Document has been rescaled.");
  ASSERT_TRUE(QFile::exists(pdf));

  const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
  ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", "72", "-png", pdf, QString::fromStdString(File("wide"))}), 0);
  const QImage page(QString::fromStdString(File("wide-1.png")));
  ASSERT_FALSE(page.isNull());
  QRect ink;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 200) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  // At 72 dpi a pixel is a point; the block's border fills the width between the margins.
  EXPECT_NEAR(ink.left(), margins.left(), 3);
  // The right margin is the gap from the last ink column to the page's last pixel column.
  EXPECT_NEAR(page.width() - 1 - ink.right(), margins.right(), 3);
}

TEST_F(PrintFixture, APrinterThatCannotStartTheJobGivesThePrintingNotice) {
  QPrinter &printer = MainPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The folder does not exist, so the PDF printer cannot start the job.
  printer.setOutputFileName(QString::fromStdString(File("missing/folder/page.pdf")));
  SetModalRunner([](QDialog &) { return int(QDialog::Accepted); });
  W().ActionDrukuj->trigger();
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Caption, "Printing error");
  EXPECT_EQ(presenter_.shown[0].Text, "Check printer settings and try again.");
}

TEST_F(PrintFixture, CancellingThePrintDialogPrintsNothing) {
  QPrinter &printer = MainPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(File("page.pdf")));
  // Rejecting the dialog must produce neither a file nor a notice.
  SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
  W().ActionDrukuj->trigger();
  EXPECT_FALSE(Exists("page.pdf"));
  EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(PrintFixture, ExportToJpegWritesAPictureTwiceTheDocumentsSize) {
  AnswerExport(QString::fromStdString(File("plan")), 2);
  W().ActionEksportujDoPliku->trigger();
  ASSERT_TRUE(Exists("plan.jpg"));
  const QImage image(QString::fromStdString(File("plan.jpg")));
  ASSERT_FALSE(image.isNull());
  // Filter 2 writes a JPEG twice the document's size in each direction, so a 200-unit-wide extent
  // would give 400 pixels.
  EXPECT_EQ(image.width(), 2 * W().Documents.DocWidth);
  EXPECT_EQ(image.height(), 2 * W().Documents.DocHeight);
  // The block's border and its text are drawn, not a blank picture.
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 100);
  EXPECT_FALSE(W().DocumentModified);
}

TEST_F(PrintFixture, ExportToEmfWritesARealEnhancedMetafile) {
  AnswerExport(QString::fromStdString(File("Plan.EMF")), 1);
  W().ActionEksportujDoPliku->trigger();
  ASSERT_TRUE(Exists("Plan.EMF"));
  // The typed name already ends in .EMF in upper case, so no second extension is added.
  EXPECT_FALSE(Exists("Plan.EMF.emf"));
  QFile file(QString::fromStdString(File("Plan.EMF")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray emf = file.readAll();
  // 88 bytes is the smallest EMF header, and it covers every offset read below.
  ASSERT_GE(emf.size(), 88);
  // Reads a little-endian 32-bit value starting at the given byte offset.
  auto u32 = [&emf](int at) { return quint32(quint8(emf[at])) | quint32(quint8(emf[at + 1])) << 8 |
                                     quint32(quint8(emf[at + 2])) << 16 | quint32(quint8(emf[at + 3])) << 24; };
  EXPECT_EQ(u32(0), 1u);                 // EMR_HEADER
  EXPECT_EQ(u32(40), 0x464D4520u);       // " EMF"
  EXPECT_EQ(u32(48), quint32(emf.size()));  // the file's size in bytes
  // The header's bounds rectangle starts at offset 8, with left at 8 and right at 16; they are
  // compared as signed values.
  EXPECT_GT(qint32(u32(16)), qint32(u32(8)));  // bounds: right beyond left

  const QString converter = QStandardPaths::findExecutable("emf2svg-conv");
  if (converter.isEmpty()) GTEST_SKIP() << "emf2svg-conv is not installed";
  const QString svg = QString::fromStdString(File("plan.svg"));
  ASSERT_EQ(QProcess::execute(converter, {"-i", file.fileName(), "-o", svg}), 0);
  QFile svgFile(svg);
  ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
  const QByteArray text = svgFile.readAll();
  // Converting the metafile to SVG proves that it holds the block's text and a shape, not only a
  // header.
  EXPECT_NE(text.indexOf("suma := 1"), -1) << text.left(400).toStdString();
  EXPECT_TRUE(text.contains("<rect") || text.contains("<path") || text.contains("<polygon"));
}

// The extension goes on the typed name before the question about replacing a file, so the file
// that would be replaced is the one asked about.
TEST_F(PrintFixture, ExportAsksBeforeReplacingTheFileItsExtensionNames) {
  const struct {
    const char *Typed;
    int Filter;
    const char *Present;  // a file already there, or null
    int Answer;
    const char *Written;  // the file that must hold the picture afterwards, or null
  } cases[] = {
      {"plan", 1, "plan.emf", drNo, nullptr},
      {"plan", 1, "plan.emf", drYes, "plan.emf"},
      {"plan", 2, "plan.jpg", drNo, nullptr},
      {"plan", 2, "plan.jpg", drYes, "plan.jpg"},
      {"Plan.EMF", 1, "Plan.EMF", drNo, nullptr},
      {"plan", 1, "plan", drYes, "plan.emf"},  // the bare name is not the file written
      {"plan", 2, nullptr, drYes, "plan.jpg"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Typed) + " filter " + std::to_string(c.Filter) + " answer " +
                 std::to_string(c.Answer));
    // Every name a case might create is removed first, so each case starts with only its own
    // Present file.
    for (const char *f : {"plan", "plan.emf", "plan.jpg", "Plan.EMF"}) std::filesystem::remove(File(f));
    if (c.Present) Write(c.Present, "kept");
    presenter_.shown.clear();
    presenter_.answers = {c.Answer};
    AnswerExport(QString::fromStdString(File(c.Typed)), c.Filter);
    W().ActionEksportujDoPliku->trigger();
    presenter_.answers.clear();
    // A bare "plan" is not asked about, because the extension is added and the file actually
    // written is plan.emf.
    const bool asked = c.Present && std::string(c.Present) != "plan";
    ASSERT_EQ(presenter_.shown.size(), asked ? 1u : 0u);
    if (asked) {
      EXPECT_EQ(presenter_.shown[0].Caption, "Confirm Save As");
      EXPECT_EQ(presenter_.shown[0].Text, std::string(c.Present) + " already exists.\rDo you want to replace it?");
    }
    if (c.Present) {
      // A file that was already there still holds "kept" unless it is the very file that was
      // written.
      EXPECT_EQ(Text(c.Present) == "kept", !c.Written || std::string(c.Written) != c.Present);
    }
    if (c.Written) {
      // More than 100 bytes tells a real picture from the four bytes of "kept".
      EXPECT_GT(Bytes(c.Written).size(), 100u);
    }
  }
}

TEST_F(PrintFixture, AnUnwritableFolderGivesTheExportNoticeAndLeavesNoFile) {
  const QString name = QString::fromStdString(File("no/such/folder/plan"));
  AnswerExport(name, 2);
  W().ActionEksportujDoPliku->trigger();
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Caption, "Error");
  // The dialog may resolve a folder that does not exist against its own; the notice names the
  // file as the dialog gave it, with the extension added.
  const std::string text = presenter_.shown[0].Text;
  // rfind at position 0 returning 0 is a starts-with test.
  EXPECT_EQ(text.rfind("File export attempt: ", 0), 0u) << text;
  // Only the end of the text is compared, because the dialog may resolve the missing folder
  // against its own folder.
  const std::string tail = "/no/such/folder/plan.jpg did not succeed.";
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  EXPECT_FALSE(QFile::exists(name + ".jpg"));
}

TEST_F(PrintFixture, AnEmptyDocumentGivesTheExportNotice) {
  // With no blocks there is nothing to draw, so the export gives a notice and writes no file.
  W().Documents.Bloki.clear();
  AnswerExport(QString::fromStdString(File("empty")), 2);
  W().ActionEksportujDoPliku->trigger();
  EXPECT_FALSE(Exists("empty.jpg"));
  ASSERT_EQ(presenter_.shown.size(), 1u);
  EXPECT_EQ(presenter_.shown[0].Caption, "Error");
}

TEST_F(PrintFixture, ExportToClipboardOffersEmfSvgAndAnImage) {
  QApplication::clipboard()->clear();
  W().ActionEksportujDoSchowka->trigger();
  const QMimeData *data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());
  EXPECT_TRUE(data->hasFormat("image/svg+xml"));
  ASSERT_TRUE(data->hasFormat("image/x-emf"));
  // Bytes 40 to 43 of the EMF payload are the header's " EMF" signature.
  EXPECT_EQ(data->data("image/x-emf").mid(40, 4), QByteArray(" EMF"));
  EXPECT_FALSE(W().DocumentModified);
}

// The clipboard takes a picture of pixels too: a document beyond the size the file export takes
// is refused with a notice instead of filling the memory.
TEST_F(PrintFixture, ExportToClipboardRefusesADocumentTooLargeForAPicture) {
  const struct {
    int Gap;  // between the two blocks' left edges
    bool Refused;
  } cases[] = {{kMaxExportSide - 400, false}, {kMaxExportSide + 100, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Gap);
    // Going back to the single block from SetUp keeps one case from carrying its far block into
    // the next.
    W().Documents.Bloki.resize(1);
    Tobj far = W().Documents.Bloki[0];
    far.X += c.Gap;
    W().Documents.Bloki.push_back(far);
    presenter_.shown.clear();
    // Text placed on the clipboard beforehand shows that a refused export leaves the clipboard as
    // it was.
    QApplication::clipboard()->setText("before");
    W().ActionEksportujDoSchowka->trigger();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    if (c.Refused) {
      ASSERT_EQ(presenter_.shown.size(), 1u);
      EXPECT_EQ(presenter_.shown[0].Caption, "Error");
      EXPECT_EQ(presenter_.shown[0].Text, "Export to clipboard did not succeed.");
      EXPECT_EQ(QApplication::clipboard()->text(), "before");
      EXPECT_FALSE(data->hasImage());
    } else {
      EXPECT_TRUE(presenter_.shown.empty());
      EXPECT_TRUE(data->hasImage());
      EXPECT_LE(W().Documents.DocWidth, kMaxExportSide);
    }
    EXPECT_FALSE(W().DocumentModified);
  }
}

TEST_F(PrintFixture, PrintingAndExportAreEnabledOnlyWithADocument) {
  EXPECT_TRUE(W().ActionDrukuj->isEnabled());
  EXPECT_TRUE(W().ActionEksportujDoPliku->isEnabled());
  // Closing the only document leaves none open, so printing, export and printer setup are all
  // disabled.
  W().ActionZamknijPlikZAlgorytmem->trigger();
  EXPECT_FALSE(W().ActionDrukuj->isEnabled());
  EXPECT_FALSE(W().ActionEksportujDoSchowka->isEnabled());
  EXPECT_FALSE(W().ActionUstawieniaDrukarki->isEnabled());
}

}  // namespace
}  // namespace quilo::test
