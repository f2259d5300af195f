// VXGraph.so driven through its entry points: the function list, the chart windows, the errors in
// the order they are checked, the series order and the saved files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMimeData>
#include <algorithm>
#include <cmath>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <cstring>
#include <map>

#include "ExtensionLibrary.h"
#include "tests/support/CaseNames.h"

namespace quilo::test {
namespace {

// The error texts the library reports, compared whole with the error each call returns once it has
// been converted from CP1250 to UTF-8.
const char *const kZlaNazwa = "Zła nazwa wykresu lub okno już nie istnieje!";
const char *const kLiczba = "Błędna liczba parametrów. Wymagane dwa parametry(współrzędne X,Y)!";
const char *const kBrakOkna = "Brak zainicjowanego okna wykresu";
const char *const kNiepoprawne = "Niepoprawne parametry dla funkcji";

// Every top-level widget named FormGraph, in the order Qt lists them; tests that need a particular
// window use ChartTitled or Titles rather than an index.
std::vector<QWidget *> Charts() { return TopLevels("FormGraph"); }

// Sorting makes the result independent of the order of top-level widgets, so two windows with the
// same title compare equal as a sorted pair.
std::vector<std::string> Titles() {
  std::vector<std::string> out;
  for (QWidget *w : Charts()) out.push_back(w->windowTitle().toStdString());
  std::sort(out.begin(), out.end());
  return out;
}

// Exact, case-sensitive title match; when several windows share the title, the first one listed
// wins, and nullptr is returned when none matches.
QWidget *ChartTitled(const QString &title) {
  for (QWidget *w : Charts())
    if (w->windowTitle() == title) return w;
  return nullptr;
}

// The points of the red polyline(s) of an EMF file, in drawing order, and its texts.
struct EmfSummary {
  // True only when the record walk in ReadEmf ends cleanly and agrees with the header; the other
  // fields may be partly filled even when this stays false.
  bool valid = false;
  // Both counts are copied from the header and later checked against what the walk actually found.
  uint32_t records = 0, bytes = 0;
  // Taken from inclusive header bounds, so bounds 0..695 give a width of 696.
  int width = 0, height = 0;
  // Points of every polyline drawn while the selected pen's word is 0x0000FF, which is red in the
  // 0x00BBGGRR layout. They are appended in file order, so several red polylines run together.
  std::vector<std::pair<int32_t, int32_t>> seriesPoints;
  // Counts every text record met, including one whose string runs past its record and ends the
  // walk.
  int textRecords = 0;
  struct Text {
    QString text;
    QRect bounds;
    uint32_t color;  // 0x00BBGGRR
  };
  std::vector<Text> texts;
};

// Copies four bytes in host byte order, with no bounds check; each caller must keep at + 4 within
// b.
uint32_t U32(const QByteArray &b, qsizetype at) {
  uint32_t v;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}

// Walks the records one by one and returns at the first record whose size is inconsistent, keeping
// whatever it has gathered so far but leaving valid false.
EmfSummary ReadEmf(const QString &path) {
  EmfSummary s;
  QFile f(path);
  // An unreadable file gives an all-default summary, so valid is false.
  if (!f.open(QIODevice::ReadOnly)) return s;
  const QByteArray b = f.readAll();
  // Anything shorter than 108 bytes, or lacking the expected first word and the signature word at
  // offset 40, is rejected before any record is read.
  if (b.size() < 108 || U32(b, 0) != 1 || U32(b, 40) != 0x464D4520) return s;
  s.bytes = U32(b, 48);
  s.records = U32(b, 52);
  s.width = int32_t(U32(b, 16)) - int32_t(U32(b, 8)) + 1;  // inclusive bounds
  s.height = int32_t(U32(b, 20)) - int32_t(U32(b, 12)) + 1;
  // Maps the handle at offset 8 of each type-38 record to the word at offset 24; a later record
  // with the same handle replaces the earlier entry.
  std::map<uint32_t, uint32_t> penColor;
  // current is the word of the pen most recently selected. textColor is the value set by the
  // latest type-24 record and is stamped onto each text record that follows it.
  uint32_t current = 0, textColor = 0;
  qsizetype at = 0;
  uint32_t count = 0;
  bool sawEof = false;
  // Each record needs at least its 8-byte type and size header; trailing bytes shorter than that
  // end the loop, and the at == size check in valid then catches them.
  while (at + 8 <= b.size()) {
    const uint32_t type = U32(b, at), size = U32(b, at + 4);
    // A size below 8, not a multiple of 4, or reaching past the end would make the walk lose its
    // place, so the summary stops there.
    if (size < 8 || size % 4 || at + size > b.size()) return s;
    ++count;
    if (type == 38) penColor[U32(b, at + 8)] = U32(b, at + 24);
    // Selecting a handle with no recorded type-38 entry sets current to 0xFFFFFFFF, which never
    // equals red, so polylines drawn after it are not collected.
    if (type == 37) current = penColor.count(U32(b, at + 8)) ? penColor[U32(b, at + 8)] : 0xFFFFFFFF;
    if (type == 4 && current == 0x0000FF) {
      // The point count is read at offset 24, and each point is a pair of signed 32-bit values
      // starting at offset 28, 8 bytes per point.
      const uint32_t n = U32(b, at + 24);
      for (uint32_t i = 0; i < n; ++i)
        s.seriesPoints.emplace_back(int32_t(U32(b, at + 28 + 8 * i)), int32_t(U32(b, at + 32 + 8 * i)));
    }
    if (type == 24) textColor = U32(b, at + 8);
    if (type == 84) {
      ++s.textRecords;
      // The character count sits at offset 44 and the string offset at 48; the offset is relative
      // to the start of the record.
      const uint32_t n = U32(b, at + 44), offString = U32(b, at + 48);
      // Two bytes per character must fit inside this record; otherwise the summary ends here with
      // valid false.
      if (offString + 2 * n > size) return s;
      const QRect bounds(QPoint(int32_t(U32(b, at + 8)), int32_t(U32(b, at + 12))),
                         QPoint(int32_t(U32(b, at + 16)), int32_t(U32(b, at + 20))));
      QString text;
      // Each character is rebuilt from a little-endian pair of bytes, whatever the host's byte
      // order.
      for (uint32_t i = 0; i < n; ++i)
        text += QChar(char16_t(uint8_t(b[at + offString + 2 * i]) | uint8_t(b[at + offString + 2 * i + 1]) << 8));
      s.texts.push_back({text, bounds, textColor});
    }
    if (type == 14) sawEof = true;
    at += size;
  }
  // All four checks must hold: the end record was seen, the walk stopped exactly at the file's
  // end, and both the record count and the byte size match the header. A truncated or padded file
  // therefore fails.
  s.valid = sawEof && at == b.size() && count == s.records && s.bytes == uint32_t(b.size());
  return s;
}

// Each test gets a freshly loaded and started library; the offscreen application is created once
// for the whole suite and never torn down between tests.
class GraphExtension : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureExtensionTestApp(); }
  // Start runs the host's start sequence, so every test begins with an initialised extension and
  // no chart window.
  void SetUp() override {
    lib = std::make_unique<ExtensionLibrary>(ShippedLibrary("VXGraph.so"));
    ASSERT_TRUE(lib->Loaded());
    lib->Start();
  }
  // The shutdown hook runs while the library is still mapped, because its windows' code lives in
  // it. The events that follow carry out deferred deletions before the check that no chart
  // survived.
  void TearDown() override {
    lib->Hook("ZakonczRozszerzenie");
    lib.reset();
    QApplication::processEvents();
    EXPECT_TRUE(Charts().empty()) << "a chart window outlived its library";
  }

  // Saves the current state of the window titled title through its "Zapisz" button.
  QString Save(QWidget *window, const QString &name, int filter) {
    // The answer must be queued before the click: the click opens a modal dialog and does not
    // return until that dialog closes, and the zero-delay timer fires inside the dialog's own
    // event loop.
    AnswerSaveDialog(dir.filePath(name), filter);
    window->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    // Returns the name as asked for. Filter 1 writes a bitmap and filter 2 a metafile, and the
    // library may append an extension (plain becomes plain.bmp), so callers that pass no extension
    // build the real path themselves.
    return dir.filePath(name);
  }

  // Held by pointer so TearDown can unload the library before checking that its windows are gone.
  std::unique_ptr<ExtensionLibrary> lib;
  // Files saved during one test land in a directory of their own, which is removed together with
  // the fixture.
  QTemporaryDir dir;
};

TEST_F(GraphExtension, DescribesItselfAndItsThreeFunctions) {
  EXPECT_EQ(lib->Text("PobierzNazwe", bsNazwa), "VX Graph");
  EXPECT_EQ(lib->Text("PobierzOpis", bsOpis), "Rozszerzenie umożliwia rysowanie prostych wykresów");
  EXPECT_EQ(lib->Text("PobierzWersje", bsNazwa), "1.2.0.0");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"UtworzWykres", "Funkcja tworzy okno zawierające wykres"},
      {"PunktXY", "Funkcja rysuje pojedyńczy punkt o współrzędnych (X,Y)"},
      {"ZamknijWykres", "Funkcja zamyka okno z wykresem"}};
  // The order here is the order of the first/next walk over the function list.
  EXPECT_EQ(lib->Functions(), expected);
}

TEST_F(GraphExtension, ChartWindowHasTheLookOfTheChartForm) {
  EXPECT_EQ(lib->Error("UtworzWykres"), "");
  ASSERT_EQ(Charts().size(), 1u);
  QWidget *w = Charts()[0];
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->parentWidget(), nullptr);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->windowTitle(), "VX Graph");
  // The frame, not the client area, is 696 by 480, so the border and title bar are counted.
  EXPECT_EQ(w->frameGeometry().size(), QSize(696, 480));
  // The designed place (700, 110) would run off the 1280 pixels of the screen: the window moves
  // left until it stands whole on it.
  const QRect available = w->screen()->availableGeometry();
  ASSERT_EQ(available, QRect(0, 0, 1280, 1024)) << "the tests' screen";
  // 1280 - 696 = 584: the window is pushed left until its right edge meets the screen's right
  // edge, while its top keeps the designed 110.
  EXPECT_EQ(w->frameGeometry().left(), 1280 - 696);
  EXPECT_EQ(w->frameGeometry().top(), 110);
  EXPECT_TRUE(available.contains(w->frameGeometry()));
  auto *b1 = w->findChild<QPushButton *>("BitBtn1");
  auto *b2 = w->findChild<QPushButton *>("BitBtn2");
  ASSERT_TRUE(b1 && b2);
  // The designed places and sizes; a face wider than Tahoma may widen a button (below).
  EXPECT_EQ(b1->text(), "Zapisz");
  EXPECT_EQ(b1->geometry(), QRect(16, 8, 75, 25));
  EXPECT_EQ(b2->text(), "Kopiuj do schowka");
  EXPECT_EQ(b2->geometry().topLeft(), QPoint(96, 8));
  EXPECT_EQ(b2->height(), 25);
  // Only a lower bound on the width, because a wider face may widen this button while its place
  // and height stay fixed.
  EXPECT_GE(b2->width(), 105);
  QWidget *panel = w->findChild<QWidget *>("pnMain");
  QWidget *chart = w->findChild<QWidget *>("Chart");
  ASSERT_TRUE(panel && chart);
  // The panel is docked at the bottom and the chart fills all that is left above it: for a client
  // height h, the chart is h - 41 tall.
  EXPECT_EQ(panel->height(), 41);
  EXPECT_EQ(panel->geometry().bottom(), w->height() - 1);
  EXPECT_EQ(chart->geometry(), QRect(0, 0, w->width(), w->height() - 41));
}

// The faces that stand in for Tahoma here (what the font system picks for the name, and the
// workbench's own choice), at the sizes the forms use: every button's text fits inside it and the
// buttons keep apart inside the panel.
TEST_F(GraphExtension, ButtonTextsFitTheFacesStandingForTahoma) {
  // Both families are tried at 11, 12 and 13 pixels, six combinations in all, each checked on the
  // same window.
  lib->Call("UtworzWykres");
  QWidget *w = Charts()[0];
  auto *b1 = w->findChild<QPushButton *>("BitBtn1");
  auto *b2 = w->findChild<QPushButton *>("BitBtn2");
  QWidget *panel = w->findChild<QWidget *>("pnMain");
  ASSERT_TRUE(b1 && b2 && panel);
  for (const QStringList &families : {QStringList{"Tahoma"}, QStringList{"Tahoma", "Liberation Sans"}})
    for (int pixels : {11, 12, 13}) {
      QFont font;
      font.setFamilies(families);
      font.setPixelSize(pixels);
      // The font is set on the window so that it reaches the buttons as they inherit it, and their
      // layout reacts to the change.
      w->setFont(font);
      // The family actually resolved is put into the messages, since the font system may
      // substitute another face for the name asked for.
      const std::string face = QFontInfo(b2->font()).family().toStdString() + " " + std::to_string(pixels) + " px";
      for (QPushButton *b : {b1, b2}) {
        // The text is drawn centred in the button's contents.
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        // The style's contents rectangle is the area the text is centred in, so the text's advance
        // must fit its width, not the whole button's.
        const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        EXPECT_LE(QFontMetricsF(b->font()).horizontalAdvance(b->text()), contents.width())
            << b->text().toStdString() << " cut in " << face;
        EXPECT_LE(b->geometry().right(), panel->width() - 1) << face;
      }
      // A strict inequality: even with a widened second button, the first must end before the
      // second begins.
      EXPECT_LT(b1->geometry().right(), b2->geometry().left()) << face;
      EXPECT_EQ(b2->geometry().topLeft(), QPoint(96, 8)) << face;
    }
}

// The second UtworzWykres with the same name neither fails nor opens a window; it empties the
// existing chart's series.
TEST_F(GraphExtension, NamedChartIsReusedAndEmptiedByName) {
  lib->Call("UtworzWykres", {Text("f")});
  lib->Call("PunktXY", {Int(1), Int(2)});
  lib->Call("PunktXY", {Int(2), Int(3)});
  const Outcome again = lib->Call("UtworzWykres", {Text("f")});
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.type, "");
  EXPECT_EQ(again.result, "");
  EXPECT_EQ(Titles(), std::vector<std::string>{"VX Graph - f"});
  // Filter 2 saves a metafile, whose red polylines show which points the chart holds.
  const EmfSummary emf = ReadEmf(Save(Charts()[0], "empty.emf", 2));
  ASSERT_TRUE(emf.valid);
  EXPECT_TRUE(emf.seriesPoints.empty()) << "the second call empties the series";
}

// Without a name, every call makes a new window, and all of them take the same screen place.
TEST_F(GraphExtension, UnnamedChartsAreNewWindowsAtTheSamePlace) {
  lib->Call("UtworzWykres");
  lib->Call("UtworzWykres");
  ASSERT_EQ(Titles(), (std::vector<std::string>{"VX Graph", "VX Graph"}));
  EXPECT_EQ(Charts()[0]->frameGeometry(), Charts()[1]->frameGeometry());
  // Further parameters are ignored: a new window titled "VX Graph".
  lib->Call("UtworzWykres", {Text("a"), Text("b")});
  EXPECT_EQ(Charts().size(), 3u);
}

// A number where a name is expected creates no window and reports no error, but it leaves no chart
// current, so the following unnamed PunktXY finds none even though chart a exists.
TEST_F(GraphExtension, NumberAsNameShowsNothingAndLeavesNoCurrentChart) {
  lib->Call("UtworzWykres", {Text("a")});
  EXPECT_EQ(lib->Error("UtworzWykres", {Int(5)}), "");
  EXPECT_EQ(Charts().size(), 1u);
  EXPECT_EQ(lib->Error("PunktXY", {Int(1), Int(2)}), kBrakOkna);
}

TEST_F(GraphExtension, NamedPointSwitchesTheCurrentChartForLaterCalls) {
  lib->Call("UtworzWykres", {Text("a")});
  lib->Call("UtworzWykres", {Text("b")});
  // Naming a chart in PunktXY both adds the point there and makes that chart current.
  EXPECT_EQ(lib->Error("PunktXY", {Text("a"), Int(1), Int(2)}), "");
  // This unnamed call therefore lands on a, giving it two points while b, created last, keeps
  // none.
  EXPECT_EQ(lib->Error("PunktXY", {Int(3), Int(4)}), "");
  EXPECT_EQ(ReadEmf(Save(ChartTitled("VX Graph - a"), "a.emf", 2)).seriesPoints.size(), 2u);
  EXPECT_EQ(ReadEmf(Save(ChartTitled("VX Graph - b"), "b.emf", 2)).seriesPoints.size(), 0u);
}

TEST_F(GraphExtension, ChartsAreFoundByNameWhateverTheLetterCase) {
  lib->Call("UtworzWykres", {Text("Żółw")});
  // The match ignores letter case, including case of letters beyond ASCII.
  EXPECT_EQ(lib->Error("PunktXY", {Text("żÓŁW"), Int(1), Int(2)}), "");
  lib->Call("UtworzWykres", {Text("ŻÓŁW")});
  // Creating again under a name differing only in case reuses the window and retitles it with the
  // new spelling.
  EXPECT_EQ(Titles(), std::vector<std::string>{"VX Graph - ŻÓŁW"}) << "found again and renamed";
  // Letters without their diacritics are different letters, so this name matches nothing.
  EXPECT_EQ(lib->Error("PunktXY", {Text("zolw"), Int(1), Int(2)}), kZlaNazwa);
}

// Points arrive with x out of order; the saved polyline must list them sorted by x.
TEST_F(GraphExtension, PointsAreJoinedInTheOrderOfX) {
  lib->Call("UtworzWykres", {Text("s")});
  // The points are (3,9), (1,1), (2,4), (5,25), (4,16); each must be accepted.
  for (int x : {3, 1, 2, 5, 4}) ASSERT_EQ(lib->Error("PunktXY", {Int(x), Int(x * x)}), "");
  const EmfSummary emf = ReadEmf(Save(Charts()[0], "order.emf", 2));
  ASSERT_TRUE(emf.valid);
  ASSERT_EQ(emf.seriesPoints.size(), 5u);
  for (size_t i = 1; i < emf.seriesPoints.size(); ++i) {
    // Window y grows downward, so a value that rises with x gives pixel y that falls from point to
    // point.
    EXPECT_GT(emf.seriesPoints[i].first, emf.seriesPoints[i - 1].first);
    EXPECT_LT(emf.seriesPoints[i].second, emf.seriesPoints[i - 1].second) << "y = x*x rises with x";
  }
}

// Each row: the calls before, then the call and its expected error (the Part's order of checks).
struct ErrorCase {
  // Only a label for reading the cases; PrintTo names each case by its expected error instead.
  const char *name;
  // When true, the test first creates chart a, which is then current.
  bool chart;  // a chart "a" exists and is current
  std::vector<Arg> args;
  const char *error;
};

// ctest names a case by the error it expects, the same in every run.
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << '"' << c.error << '"'; }

// Inherits the fixture, so every row runs against a freshly started library.
class GraphErrors : public GraphExtension, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(GraphErrors, PunktXYChecksInOrder) {
  // Each row shows which check wins when several fail at once. UnknownNameBeforeNoWindow gets the
  // name error with no window open, CountBeforeNoWindow gets the count error, and
  // NoWindowBeforeBadNumbers gets the window error rather than the type error.
  if (GetParam().chart) lib->Call("UtworzWykres", {Text("a")});
  EXPECT_EQ(lib->Error("PunktXY", GetParam().args), GetParam().error);
}

// The last two rows succeed: numeric text is taken as a number, and reals and truth values pass as
// coordinates.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphErrors,
    ::testing::Values(
        ErrorCase{"OneNumber", true, {Int(1)}, kLiczba},
        ErrorCase{"ThreeNumbers", true, {Int(1), Int(2), Int(3)}, kLiczba},
        ErrorCase{"NoParameters", true, {}, kLiczba},
        ErrorCase{"FourParameters", true, {Text("a"), Int(1), Int(2), Int(3)}, kLiczba},
        ErrorCase{"TwoTexts", true, {Text("x"), Text("y")}, kNiepoprawne},
        ErrorCase{"NamedWithTextCoordinate", true, {Text("a"), Int(1), Text("y")}, kNiepoprawne},
        ErrorCase{"UnknownNameBeforeNoWindow", false, {Text("zz"), Int(1), Int(2)}, kZlaNazwa},
        ErrorCase{"CountBeforeNoWindow", false, {Int(1)}, kLiczba},
        ErrorCase{"NoWindow", false, {Int(1), Int(2)}, kBrakOkna},
        ErrorCase{"NoWindowBeforeBadNumbers", false, {Text("x"), Text("y")}, kBrakOkna},
        ErrorCase{"NumbersAsTextsAreNumbers", true, {Text("1.5"), Text("2")}, ""},
        ErrorCase{"RealsAndTruthValues", true, {Real("2.5"), Bool(true)}, ""}),
    quilo::test::ByName());

// The first call runs before any chart exists, so there is nothing to close.
TEST_F(GraphExtension, ZamknijWykresClosesTheNamedOrTheCurrentChart) {
  EXPECT_EQ(lib->Error("ZamknijWykres"), kBrakOkna);
  lib->Call("UtworzWykres", {Text("a")});
  lib->Call("UtworzWykres", {Text("b")});
  // a is closed by name, and the current chart, b, goes with it.
  EXPECT_EQ(lib->Error("ZamknijWykres", {Text("a")}), "");
  EXPECT_EQ(Titles(), std::vector<std::string>{"VX Graph - b"});
  // After that close no chart is current, so with a gone the call falls back to the window error
  // rather than the name error.
  EXPECT_EQ(lib->Error("ZamknijWykres", {Text("a")}), kBrakOkna) << "the closed chart was current";
  lib->Call("UtworzWykres", {Text("c")});
  lib->Call("UtworzWykres", {Text("b")});
  // The name matches no chart, yet the call succeeds by closing the current chart, b, which was
  // created last.
  EXPECT_EQ(lib->Error("ZamknijWykres", {Text("nothing")}), "");
  EXPECT_EQ(Titles(), std::vector<std::string>{"VX Graph - c"}) << "an unknown name closes the current chart";
}

TEST_F(GraphExtension, CloseBoxFreesTheChartAndItIsNoLongerCurrent) {
  lib->Call("UtworzWykres", {Text("a")});
  // The close box must accept the close event.
  ASSERT_TRUE(Charts()[0]->close());
  // The window is freed by deferred deletion, so posted deletions are run here before counting
  // windows.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Charts().empty());
  // Once the window is freed, the unnamed call finds no current chart and the named call finds no
  // chart with that name.
  EXPECT_EQ(lib->Error("PunktXY", {Int(1), Int(2)}), kBrakOkna);
  EXPECT_EQ(lib->Error("PunktXY", {Text("a"), Int(1), Int(2)}), kZlaNazwa);
}

// Each hook clears the current chart but keeps the window, so two windows remain after the loop.
TEST_F(GraphExtension, CompilationAndClearingForgetTheCurrentChartButKeepWindows) {
  for (const char *hook : {"KompilujAlgorytm", "ZakonczAlgorytm"}) {
    lib->Call("UtworzWykres");
    lib->Hook(hook);
    EXPECT_EQ(lib->Error("PunktXY", {Int(1), Int(2)}), kBrakOkna) << hook;
  }
  EXPECT_EQ(Charts().size(), 2u);
}

TEST_F(GraphExtension, SavesBitmapAndMetafileWithTheExtensionRule) {
  lib->Call("UtworzWykres", {Text("sinus")});
  // 101 points at x from -5.0 to 5.0 in steps of 0.1, each sent as a real in text form.
  for (int i = -50; i <= 50; ++i) lib->Call("PunktXY", {Real(std::to_string(i / 10.0).c_str()), Real(std::to_string(std::sin(i / 10.0)).c_str())});
  QWidget *w = Charts()[0];
  QWidget *chart = w->findChild<QWidget *>("Chart");

  // Filter 1 with no extension writes plain.bmp.
  Save(w, "plain", 1);
  QImage bmp(dir.filePath("plain.bmp"), "BMP");
  ASSERT_FALSE(bmp.isNull()) << "\".bmp\" appended";
  EXPECT_EQ(bmp.size(), chart->size());
  // (1,1) lies off the plotted line, so the background there must be white.
  EXPECT_EQ(bmp.pixelColor(1, 1), QColor(Qt::white));
  int red = 0;
  for (int y = 0; y < bmp.height(); ++y)
    for (int x = 0; x < bmp.width(); ++x)
      if (bmp.pixel(x, y) == qRgb(255, 0, 0)) ++red;
  // A threshold rather than an exact count, because the number of red pixels depends on the line's
  // rasterisation.
  EXPECT_GT(red, 100) << "the red line";

  // The name already contains .BMP, in another letter case, so nothing is appended.
  Save(w, "named.BMP.old", 1);
  EXPECT_TRUE(QFile::exists(dir.filePath("named.BMP.old"))) << "contains .BMP: nothing appended";
  Save(w, "vector", 2);
  const EmfSummary emf = ReadEmf(dir.filePath("vector.emf"));
  ASSERT_TRUE(emf.valid);
  // The metafile's inclusive bounds give the chart's exact size.
  EXPECT_EQ(QSize(emf.width, emf.height), chart->size());
  // Every one of the 101 points shows up as a vertex of the red polyline.
  EXPECT_EQ(emf.seriesPoints.size(), 101u);
  EXPECT_GT(emf.textRecords, 2) << "axis labels as text";
  // .emf anywhere in the name is enough to keep the name as given.
  Save(w, "x.emf.txt", 2);
  EXPECT_TRUE(QFile::exists(dir.filePath("x.emf.txt")));

  // An empty name makes AnswerSaveDialog cancel the dialog; the window must regain its stay-on-top
  // flag even when nothing is saved.
  AnswerSaveDialog(QString());
  w->findChild<QPushButton *>("BitBtn1")->click();
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint) << "on top again after the dialog";
}

TEST_F(GraphExtension, CopyPutsSvgAndPictureOnTheClipboard) {
  lib->Call("UtworzWykres");
  lib->Call("PunktXY", {Int(0), Int(0)});
  lib->Call("PunktXY", {Int(1), Int(1)});
  // The click copies straight to the clipboard; no dialog opens.
  Charts()[0]->findChild<QPushButton *>("BitBtn2")->click();
  const QMimeData *data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data);
  // Both a vector form and a bitmap form must be offered.
  EXPECT_TRUE(data->data("image/svg+xml").contains("<svg"));
  EXPECT_TRUE(data->hasImage());
}

// Points whose ranges are hard to label: tiny spans, far from 0 or not, and spans beyond the
// largest double. The labels are measured as drawn (the metafile's text records): none meets
// another, all lie inside the chart, each axis keeps readable labels, and the line is drawn.
struct RangeCase {
  const char *name;
  std::vector<std::pair<const char *, const char *>> points;
};

void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.name; }

class GraphRanges : public GraphExtension, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(GraphRanges, LabelsNeverMeetAndTheLineIsDrawn) {
  lib->Call("UtworzWykres");
  // Each case sends exactly two points as reals, written in the text form the host uses.
  for (auto [x, y] : GetParam().points) ASSERT_EQ(lib->Error("PunktXY", {Real(x), Real(y)}), "");
  QWidget *chart = Charts()[0]->findChild<QWidget *>("Chart");
  const EmfSummary emf = ReadEmf(Save(Charts()[0], "ranges.emf", 2));
  ASSERT_TRUE(emf.valid);
  // Chart coordinates equal metafile coordinates, since the metafile's size is the chart's size.
  const QRect inside(QPoint(0, 0), chart->size());
  // 0xFF0000 is blue in the 0x00BBGGRR layout.
  std::map<uint32_t, std::vector<QString>> byColour;  // blue: left axis, black: bottom axis
  for (size_t i = 0; i < emf.texts.size(); ++i) {
    const auto &a = emf.texts[i];
    byColour[a.color].push_back(a.text);
    // Every pair of labels is compared, whatever their colour, so a left-axis label may not touch
    // a bottom-axis label either.
    EXPECT_TRUE(inside.contains(a.bounds)) << a.text.toStdString() << " leaves the chart";
    for (size_t k = i + 1; k < emf.texts.size(); ++k)
      EXPECT_FALSE(a.bounds.intersects(emf.texts[k].bounds))
          << a.text.toStdString() << " meets " << emf.texts[k].text.toStdString();
  }
  for (uint32_t colour : {0xFF0000u, 0x000000u}) {
    std::vector<QString> texts = byColour[colour];
    // At least two labels per axis; the labels are then sorted and must contain no duplicate, such
    // as two ticks rounding to the same text.
    EXPECT_GE(texts.size(), 2u) << std::hex << colour;
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "one axis shows a value twice";
  }
  // Both points must be drawn, inside the chart and far apart.
  ASSERT_GE(emf.seriesPoints.size(), 2u);
  int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
  for (auto [x, y] : emf.seriesPoints) {
    EXPECT_TRUE(inside.contains(x, y)) << x << "," << y;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // More than half the width and height: the two points sit at opposite corners of the scaled
  // range, so the line crosses the plot diagonally.
  EXPECT_GT(maxX - minX, chart->width() / 2) << "the line crosses the plot";
  EXPECT_GT(maxY - minY, chart->height() / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphRanges,
    ::testing::Values(RangeCase{"TenThousandths", {{"0.0001", "1"}, {"0.0002", "2"}}},
                      RangeCase{"ThousandthsOfALargeNumber", {{"123456.789", "1"}, {"123456.791", "2"}}},
                      RangeCase{"NegativeMillionths", {{"-0.000013", "-3"}, {"-0.000011", "5"}}},
                      RangeCase{"YSpanBeyondADouble", {{"0", "1E308"}, {"1", "-1E308"}}},
                      RangeCase{"XSpanBeyondADouble", {{"-1.7E308", "0"}, {"1.7E308", "1"}}},
                      RangeCase{"BothSpansBeyondADouble", {{"-1E308", "1E308"}, {"1E308", "-1E308"}}}),
    quilo::test::ByName());

// Red pixels of a saved bitmap per column, and their bounding box.
struct RedPixels {
  // One count per pixel column of the bitmap, starting at zero.
  std::vector<int> perColumn;
  // Stays a null rectangle when no red pixel is found, so isEmpty tells whether the series was
  // drawn at all.
  QRect box;
};

RedPixels Red(const QImage &bmp) {
  RedPixels r{std::vector<int>(size_t(bmp.width()), 0), QRect()};
  for (int y = 0; y < bmp.height(); ++y)
    for (int x = 0; x < bmp.width(); ++x)
      if (bmp.pixel(x, y) == qRgb(255, 0, 0)) {
        ++r.perColumn[size_t(x)];
        // Uniting with a 1 by 1 rectangle grows the box; the first union with the null rectangle
        // gives just that pixel.
        r.box |= QRect(x, y, 1, 1);
      }
  return r;
}

TEST_F(GraphExtension, SeriesIsDrawnOverTheAxes) {
  // A vertical line at the middle X stands exactly on the left axis.
  lib->Call("UtworzWykres");
  // All three points share x = 1, so the series is a vertical line from y = 1 to y = 5.
  for (int y : {1, 5, 3}) lib->Call("PunktXY", {Int(1), Int(y)});
  QWidget *chart = Charts()[0]->findChild<QWidget *>("Chart");
  Save(Charts()[0], "vertical", 1);
  const RedPixels red = Red(QImage(dir.filePath("vertical.bmp"), "BMP"));
  ASSERT_FALSE(red.box.isEmpty()) << "the series is hidden";
  // One column wide, and taller than 80 percent of the chart.
  EXPECT_EQ(red.box.width(), 1);
  EXPECT_GT(red.box.height(), chart->height() * 8 / 10);
  // The column holds as many red pixels as the box is tall, so the axis drawn in the same column
  // interrupts it nowhere.
  EXPECT_EQ(red.perColumn[size_t(red.box.left())], red.box.height()) << "no gap where the axis runs";
}

TEST_F(GraphExtension, DenseSeriesLeavesNoColumnOut) {
  // About 1,500 points per pixel column, nearly five periods of the sine in each.
  lib->Call("UtworzWykres");
  // One million calls, each with an integer x and the sine of x / 50.
  for (int i = 0; i < 1000000; ++i) lib->Call("PunktXY", {Int(i), Real(std::to_string(std::sin(i / 50.0)).c_str())});
  QWidget *chart = Charts()[0]->findChild<QWidget *>("Chart");
  Save(Charts()[0], "dense", 1);
  const RedPixels red = Red(QImage(dir.filePath("dense.bmp"), "BMP"));
  // The band spans over 90 percent of the width and 80 percent of the height.
  EXPECT_GT(red.box.width(), chart->width() * 9 / 10);
  EXPECT_GT(red.box.height(), chart->height() * 8 / 10);
  int gaps = 0;
  // The last point alone ends the line in the column after the others.
  for (int x = red.box.left(); x < red.box.right(); ++x) gaps += red.perColumn[size_t(x)] < red.box.height() * 9 / 10;
  // Every column from the box's left up to, but not including, its right must be red for at least
  // 90 percent of the box height.
  EXPECT_EQ(gaps, 0) << "columns of the band not filled";
}

// Three full rounds of load, start, draw, shut down and unload, so that reloading leaves nothing
// behind.
TEST(GraphExtensionLifetime, UnloadingAndReloadingLeavesNoWindow) {
  EnsureExtensionTestApp();
  for (int round = 0; round < 3; ++round) {
    ExtensionLibrary lib(ShippedLibrary("VXGraph.so"));
    ASSERT_TRUE(lib.Loaded());
    lib.Start();
    lib.Call("UtworzWykres", {Text("a")});
    lib.Call("UtworzWykres");
    lib.Call("PunktXY", {Int(1), Int(2)});
    // The window is closed but not yet freed, since no deferred deletion has run.
    Charts()[0]->close();  // one waits to be freed when the library shuts down
    // The shutdown hook must remove this closed window as well as the one still open.
    lib.Hook("ZakonczRozszerzenie");
    EXPECT_TRUE(Charts().empty());
    lib.Unload();
    // Lets any deletions posted during shutdown run before the next round loads the library again.
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace quilo::test
