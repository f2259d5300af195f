// VXLogo.so driven through its entry points: the function list, the parameter checks, the board's
// pixels (lines, turns, fill, text, clearing, colours) seen through the exported bitmap.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

#include "ExtensionLibrary.h"
#include "tests/support/CaseNames.h"

namespace quilo::test {
namespace {

// The exact error texts, compared after conversion to UTF-8.
const char *const kNieZainicjowane = "VL nie zainicjowane!";
const char *const kBez = "Błędna liczba parametrów. Funkcję należy wywołać bez parametrów!";
const char *const kJeden = "Błędna liczba parametrów. Wymagany jeden parametr!";
const char *const kTyp = "Zły typ parametru dla funkcji!";
const char *const kTypTekst = "Zły typ parametru dla funkcji(Wymagany tekst)!";

// The exact opaque values that pixels of an RGB32 export are compared with.
const QRgb kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0), kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255);

// Returns nullptr unless exactly one board exists, so ASSERT_TRUE(Board()) also rules out
// duplicates.
QWidget *Board() {
  const auto boards = TopLevels("FormVL");
  return boards.size() == 1 ? boards[0] : nullptr;
}

// Each test starts a fresh library, whose start sequence already creates the board.
class LogoExtension : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureExtensionTestApp(); }
  void SetUp() override {
    lib = std::make_unique<ExtensionLibrary>(ShippedLibrary("VXLogo.so"));
    ASSERT_TRUE(lib->Loaded());
    lib->Start();
    ASSERT_TRUE(Board());
    const QSize outer = Board()->frameGeometry().size();
    // The centre of the frame is where the turtle starts; exports have the frame's size, so (cx,
    // cy) is the start pixel of every image.
    cx = outer.width() / 2;
    cy = outer.height() / 2;
  }
  void TearDown() override {
    lib->Hook("ZakonczRozszerzenie");
    lib.reset();
    // Shutdown must free the board, which is checked after the library is unloaded.
    EXPECT_TRUE(TopLevels("FormVL").empty()) << "the board outlived its library";
  }

  void Do(const char *function, std::vector<Arg> args = {}) {
    const Outcome o = lib->Call(function, args);
    // A failure here stops only this helper; the test goes on, but the reported error already
    // marks it failed.
    ASSERT_EQ(o.error, "") << function;
  }

  // The drawing, through the "Eksportuj grafikę" button, under exactly the given name.
  QImage Export(QString name = QString()) {
    // A new name each time: an existing file would bring up the overwrite question.
    if (name.isEmpty()) name = QStringLiteral("board%1").arg(++exports);
    // The answer is queued before the click, because the click blocks in the dialog's own event
    // loop.
    AnswerSaveDialog(dir.filePath(name));
    Board()->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
    // Loaded as BMP under the exact name given, so an image that fails to load shows that the
    // library appended something to the name.
    QImage image(dir.filePath(name), "BMP");
    EXPECT_FALSE(image.isNull()) << "exported under exactly " << name.toStdString();
    // Converting to RGB32 makes every pixel opaque, so comparing with qRgb values is exact.
    return image.convertToFormat(QImage::Format_RGB32);
  }

  static int Count(const QImage &image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) == color);
    return n;
  }

  std::unique_ptr<ExtensionLibrary> lib;
  QTemporaryDir dir;
  // Set in SetUp from the board's frame size; integer halves, so an odd width rounds down.
  int cx = 0, cy = 0;
  // Numbers the default export names board1, board2 and so on.
  int exports = 0;
};

TEST_F(LogoExtension, DescribesItselfAndItsTwelveFunctions) {
  EXPECT_EQ(lib->Text("PobierzNazwe", bsNazwa), "Vorlanix Logo");
  // rfind with position 0 matches only at the start, which makes this a prefix test; the text that
  // follows the prefix is not checked.
  EXPECT_EQ(lib->Text("PobierzOpis", bsOpis).rfind("Rozszerzenie umożliwia rysowanie figur za pomocą tradycyjnego żółwia\r\n\r\n", 0), 0u);
  EXPECT_EQ(lib->Text("PobierzWersje", bsNazwa), "1.2.0.0");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Plansza", "Funkcja pozwala wyświetlić planszę po której chcemy rysować"},
      {"Ukryj", "Funkcja pozwala ukryć planszę po której rysujemy"},
      {"Podnies", "Funkcja podnosi żółwia. Jeżeli żółw jest podniesiony to nie zostawia śladu(nie rysuje)"},
      {"Upusc", "Funkcja Upuścić żółwia"},
      {"Idz", "Funkcja nakazuje żółwiowi posunięcie się naprzód o n kroków. Np.: Idz(n)"},
      {"Cofnij", "Funkcja nakazuje żółwiowi cofnięcie się w tył o n kroków. Np.: Cofnij(n)"},
      {"Prawo", "Funkcja nakazuje żółwiowi obrócić się o n stopni w prawo. Np.: Prawo(n)"},
      {"Lewo", "Funkcja nakazuje żółwiowi obrócić się o n stopni w lewo. Np.: Lewo(n)"},
      {"Kolor", "Funkcja umożliwia zmianę koloru, którym rysuje żółw"},
      {"Wypelnij", "Funkcja nakazuje zółwiowi wypełnić obszar w, którym znajduje się zółw"},
      {"Napisz", "Funkcja pozwala napisać dowolny tekst w miejscu gdzie znajduje się zółw"},
      {"Wyczysc", "Funkcja pozwala wyczyścić planszę oraz przenieść zółwia na środek"}};
  EXPECT_EQ(lib->Functions(), expected);
}

// The board starts hidden and cannot be resized, because its minimum and maximum sizes are equal.
TEST_F(LogoExtension, BoardWindowIsAFixedDialogThatStaysOnTop) {
  QWidget *w = Board();
  EXPECT_FALSE(w->isVisible()) << "created hidden";
  EXPECT_EQ(w->parentWidget(), nullptr);
  EXPECT_EQ(w->windowTitle(), "Rozszerzenie - Vorlanix Logo");
  EXPECT_EQ(w->size(), QSize(550, 400));
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  auto *button = w->findChild<QPushButton *>("BitBtn1");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "Eksportuj grafikę");
  EXPECT_EQ(button->geometry(), QRect(427, 8, 115, 25));
  // 359 + 41 = 400: the panel fills the bottom of the board's 400 pixels.
  EXPECT_EQ(w->findChild<QWidget *>("Panel1")->geometry(), QRect(0, 359, 550, 41));

  Do("Plansza");
  EXPECT_TRUE(w->isVisible());
  // Closing only hides the board, and the same widget stays the single board.
  w->close();
  EXPECT_FALSE(w->isVisible()) << "the close box hides the board";
  EXPECT_EQ(Board(), w) << "and does not free it";
  Do("Plansza");
  // The hook that ends an algorithm hides a visible board.
  lib->Hook("ZakonczAlgorytm");
  EXPECT_FALSE(w->isVisible());
  Do("Plansza");
  Do("Ukryj");
  EXPECT_FALSE(w->isVisible());
}

TEST_F(LogoExtension, LineLeavesOutItsEndPoint) {
  Do("Idz", {Int(10)});
  const QImage b = Export();
  EXPECT_EQ(b.size(), Board()->frameGeometry().size());
  // The turtle starts facing up, so 10 steps cover cy down to cy - 9.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.pixel(cx, cy - i), kBlack) << i;
  // The pixel at 10 steps is the end point and stays white.
  EXPECT_EQ(b.pixel(cx, cy - 10), kWhite) << "end point left out";
  EXPECT_EQ(Count(b, kBlack), 10) << "and nothing else: no turtle in the drawing";
}

TEST_F(LogoExtension, CofnijGoesBackAndPenUpDrawsNothing) {
  Do("Podnies");
  Do("Idz", {Int(20)});
  Do("Upusc");
  Do("Cofnij", {Int(5)});
  const QImage b = Export();
  // The pen goes down at cy - 20, and moving back 5 draws cy - 20 to cy - 16, leaving out the end
  // at cy - 15.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b.pixel(cx, cy - 20 + i), kBlack);
  EXPECT_EQ(Count(b, kBlack), 5);
}

// 2.5 rounds to 2 and 3.5 to 4, giving two pixels up, then four to the right from (cx, cy - 2):
// six in all.
TEST_F(LogoExtension, StepsRoundHalvesToEven) {
  Do("Idz", {Real("2.5")});  // 2 steps
  Do("Prawo", {Int(90)});
  Do("Idz", {Real("3.5")});  // 4 steps, to the right
  const QImage b = Export();
  EXPECT_EQ(b.pixel(cx, cy - 1), kBlack);
  EXPECT_EQ(b.pixel(cx + 3, cy - 2), kBlack);
  // The fifth step's end point, cx + 4, is left out.
  EXPECT_EQ(b.pixel(cx + 4, cy - 2), kWhite);
  EXPECT_EQ(Count(b, kBlack), 6);
}

// Turns, then Idz 100: where the line ends tells the heading.
struct TurnCase {
  // Only a label; PrintTo names each case by its heading.
  const char *name;
  // Applied in order from the start heading of 270, which points up since window y grows downward.
  std::vector<std::pair<const char *, const char *>> turns;  // function and angle as the host passes it
  // The heading the turns should leave, in degrees, kept unfolded. The table traces it: 270 + 90
  // stays 360, a further 10 makes 370 and folds to 10, 270 + 3645 folds to 315, and after 370
  // folds to 10 a right turn of -30 leaves -20.
  double heading;
};

// ctest names a case by the heading it ends with, the same in every run.
void PrintTo(const TurnCase &c, std::ostream *os) { *os << "heading " << c.heading; }

class LogoTurns : public LogoExtension, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(LogoTurns, HeadingDecidesTheLine) {
  for (auto [f, d] : GetParam().turns) Do(f, {Real(d)});
  Do("Idz", {Int(100)});
  // The end point follows from the expected heading by rounding cos and sin times 100; for 10
  // degrees, 98.48 and 17.36 give (cx + 98, cy + 17).
  const double a = GetParam().heading * 3.14159265358979323846 / 180;
  const int ex = cx + int(std::nearbyint(std::cos(a) * 100)), ey = cy + int(std::nearbyint(std::sin(a) * 100));
  const QImage b = Export();
  EXPECT_EQ(b.pixel(ex, ey), kWhite) << "end point left out";
  // The pixel before the end point, one step back along the major axis.
  const int dx = ex - cx, dy = ey - cy;
  // Along the major axis the line has one pixel per step, so the pixel just before the end lies
  // one step back on that axis.
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  // On the minor axis, the coordinate of that step is rounded half up from k times minor over
  // major, with k one less than the major length. For heading 10, dx = 98 and dy = 17, giving (cx
  // + 97, cy + floor(3396 / 196)) = (cx + 97, cy + 17). For heading 270, dx = 0 and dy = -100,
  // giving (cx, cy - 99).
  const int bx = xMajor ? ex - (dx > 0 ? 1 : -1) : cx + int(std::floor((2.0 * (std::abs(dy) - 1) * std::abs(dx) + std::abs(dy)) / (2.0 * std::abs(dy)))) * (dx < 0 ? -1 : 1);
  const int by = xMajor ? cy + int(std::floor((2.0 * (std::abs(dx) - 1) * std::abs(dy) + std::abs(dx)) / (2.0 * std::abs(dx)))) * (dy < 0 ? -1 : 1) : ey - (dy > 0 ? 1 : -1);
  EXPECT_EQ(b.pixel(bx, by), kBlack) << bx << "," << by;
  // The end point is left out, so the line has exactly as many pixels as the major length: 98 for
  // heading 10, 100 for 270.
  EXPECT_EQ(Count(b, kBlack), std::max(std::abs(dx), std::abs(dy)));
}

// Hugely negative turns keep the remainder the comment names: 270 - 296 = -26, and two such left
// turns give 270 + 296 + 296 = 862.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogoTurns,
    ::testing::Values(TurnCase{"Up", {}, 270},
                      TurnCase{"RightNinetyGives360", {{"Prawo", "90"}}, 360},
                      TurnCase{"ThenTenGives10", {{"Prawo", "90"}, {"Prawo", "10"}}, 10},
                      TurnCase{"LeftFromZeroGives330", {{"Lewo", "270"}, {"Lewo", "30"}}, 330},
                      TurnCase{"NegativeRightIsNotFolded", {{"Prawo", "100"}, {"Prawo", "-30"}}, -20},
                      TurnCase{"NegativeLeftIsNotFolded", {{"Lewo", "-80"}, {"Lewo", "-30"}}, 380},
                      TurnCase{"ManyTurnsFold", {{"Prawo", "3645"}}, 315},
                      TurnCase{"RealAngle", {{"Lewo", "22.5"}}, 247.5},
                      // 10^308 is 296 more than a whole number of turns.
                      TurnCase{"HugeNegativeRight", {{"Prawo", "-1E308"}}, -26},
                      TurnCase{"HugeNegativeLeftTwice", {{"Lewo", "-1E308"}, {"Lewo", "-1E308"}}, 862}),
    quilo::test::ByName());

// A heading outside 0..360 is kept as it is: on a long walk its sine rounds differently from that
// of the folded angle. The walk goes out with the pen up, comes back along the axes by the steps
// the kept heading gives, and marks where it ends.
struct UnfoldedCase {
  // Only a label, which PrintTo also uses as the case name.
  const char *name;
  // The first turn sets up the heading, and the second moves it outside 0..360.
  const char *setUp, *turn;  // Prawo or Lewo
  int setUpBy, turnBy;
  // From the 270 start: right 100 folds 370 to 10, then right -30 leaves -20. Left -80 gives 350,
  // then left -30 leaves 380.
  double heading;  // what the two turns leave
  // Each walk is long enough that the rounded endpoint along the kept heading differs from the one
  // along the folded heading.
  int steps;       // a walk whose sine rounds apart from that of the folded heading
};

void PrintTo(const UnfoldedCase &c, std::ostream *os) { *os << c.name; }

class LogoUnfoldedHeading : public LogoExtension, public ::testing::WithParamInterface<UnfoldedCase> {};

TEST_P(LogoUnfoldedHeading, LongWalkUsesTheKeptHeading) {
  const UnfoldedCase &c = GetParam();
  // With the pen up, the walk there and the walk back draw nothing.
  Do("Podnies");
  Do(c.setUp, {Int(c.setUpBy)});
  Do(c.turn, {Int(c.turnBy)});
  Do("Idz", {Int(c.steps)});
  const double a = c.heading * 3.14159265358979323846 / 180;
  // The offset the walk should produce along the kept heading, rounded the same way the test
  // expects the turtle to round it.
  const int outX = int(std::nearbyint(std::cos(a) * c.steps)), outY = int(std::nearbyint(std::sin(a) * c.steps));
  // Back to heading 0 exactly, then along the axes.
  Do("Lewo", {Int(int(c.heading))});
  // At heading 0, backing up by outX undoes the x offset.
  Do("Cofnij", {Int(outX)});
  Do("Prawo", {Int(90)});
  // At heading 90, which points down, backing up by outY undoes the y offset.
  Do("Cofnij", {Int(outY)});
  Do("Upusc");
  // The pen goes down at what should be the start pixel and draws three pixels downward.
  Do("Idz", {Int(3)});
  const QImage b = Export();
  // The marks land at (cx, cy) to (cx, cy + 2) only if the walk out used the kept heading; had the
  // turtle walked along the folded heading, its rounded offset would differ and the return would
  // miss the centre.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(b.pixel(cx, cy + i), kBlack) << i;
  EXPECT_EQ(Count(b, kBlack), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogoUnfoldedHeading,
    ::testing::Values(UnfoldedCase{"RightByMinus30From10", "Prawo", "Prawo", 100, -30, -20, 156692100},
                      UnfoldedCase{"LeftByMinus30From350", "Lewo", "Lewo", -80, -30, 380, 57458933}),
    quilo::test::ByName());

// Angles so large that taking off a whole turn no longer changes them must not hang the turtle.
TEST_F(LogoExtension, HugeTurnsReturn) {
  // Every huge angle, of either sign, is tried with both turns, each followed by clearing.
  for (const char *turn : {"Prawo", "Lewo"})
    for (const char *angle : {"1.0275876900000001E30", "-1.0275876900000001E30", "1E300", "-1E300"}) {
      SCOPED_TRACE(std::string(turn) + " " + angle);
      Do(turn, {Real(angle)});
      Do("Wyczysc");
    }
  // A right and a left turn by the same huge angle, and then clearing, must still leave a turtle
  // that draws 10 pixels upward.
  Do("Prawo", {Real("1.0275876900000001E30")});
  Do("Lewo", {Real("1.0275876900000001E30")});
  Do("Wyczysc");
  Do("Idz", {Int(10)});
  EXPECT_EQ(Count(Export(), kBlack), 10);
}

// Walks far beyond the range of the turtle's coordinates, from the centre: every pixel drawn lies
// on the line along the heading, and the line runs out to the edge of the board.
struct FarWalkCase {
  // Only a label, which PrintTo uses as the case name.
  const char *name;
  std::vector<std::pair<const char *, const char *>> moves;  // turns and walks, in order
  // The start is 270, so Prawo 30 gives 300, Lewo 100 gives 170, and Prawo 200 gives 110, backed
  // along to 290.
  double direction;  // of the line drawn, in degrees
  // When false, a pixel more than one unit behind the centre counts as off the line.
  bool bothWays;     // the line also runs back through the centre
};

void PrintTo(const FarWalkCase &c, std::ostream *os) { *os << c.name; }

class LogoFarWalks : public LogoExtension, public ::testing::WithParamInterface<FarWalkCase> {};

TEST_P(LogoFarWalks, LineKeepsTheHeading) {
  const FarWalkCase &c = GetParam();
  for (auto [f, v] : c.moves) Do(f, {Real(v)});
  const QImage b = Export();
  // a is the direction in radians; (ux, uy) is its unit vector in window coordinates.
  const double a = c.direction * 3.14159265358979323846 / 180, ux = std::cos(a), uy = std::sin(a);
  int drawn = 0, off = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      if (b.pixel(x, y) != kBlack) continue;
      ++drawn;
      // along is the distance from the centre along the heading, and across the perpendicular
      // distance from that line.
      const double along = (x - cx) * ux + (y - cy) * uy, across = (x - cx) * uy - (y - cy) * ux;
      // Any black pixel more than one unit from the line, or behind the centre on a one-way walk,
      // counts against it.
      if (std::abs(across) > 1 || (!c.bothWays && along < -1)) ++off;
    }
  // Every drawn pixel must lie on the line.
  EXPECT_EQ(off, 0) << "pixels off the line along the heading, of " << drawn;
  // Pixels from the centre to the edge of the board along the heading (one per major step).
  const double toEdge = std::min(ux > 0 ? (b.width() - 1 - cx) / ux : ux < 0 ? -cx / ux : 1e9,
                                 uy > 0 ? (b.height() - 1 - cy) / uy : uy < 0 ? -cy / uy : 1e9);
  // The edge distance times the larger of |ux| and |uy| is the number of major-axis steps to the
  // edge, less one for rounding. With cx = 275 and cy = 200 at direction 300, the x edge lies 548
  // units away and the y edge about 230.9, so at least 199 pixels are needed.
  EXPECT_GE(drawn, int(toEdge * std::max(std::abs(ux), std::abs(uy))) - 1) << "the line reaches the edge";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogoFarWalks,
    ::testing::Values(FarWalkCase{"RightThirtyTenBillionSteps", {{"Prawo", "30"}, {"Idz", "1E10"}}, 300, false},
                      FarWalkCase{"NearlyLevel", {{"Lewo", "100"}, {"Idz", "1E12"}}, 170, false},
                      FarWalkCase{"BackwardsFar", {{"Prawo", "200"}, {"Cofnij", "1E10"}}, 290, false},
                      FarWalkCase{"HugeDistance", {{"Prawo", "10"}, {"Idz", "1E300"}}, 280, false},
                      FarWalkCase{"ThereAndBack", {{"Prawo", "30"}, {"Idz", "1E10"}, {"Cofnij", "1E10"}}, 300, true}),
    quilo::test::ByName());

TEST_F(LogoExtension, ColoursComeFromTheTableAndOthersAreBlack) {
  // Pairs of colour number and the exact pixel expected for it.
  const struct {
    int k;
    QRgb rgb;
  } cases[] = {{9, kRed}, {12, kBlue}, {2, qRgb(0, 0x80, 0)}, {16, kBlack}, {-1, kBlack}, {15, kWhite}};
  // Clearing before each case keeps only the three new pixels on the board.
  for (const auto &c : cases) {
    Do("Wyczysc");
    // Setting colour 9 first means an out-of-table number must produce black, not leave the
    // earlier red in place.
    Do("Kolor", {Int(9)});
    Do("Kolor", {Int(c.k)});
    Do("Idz", {Int(3)});
    // (cx, cy - 1) is the second of the three pixels drawn upward.
    EXPECT_EQ(Export().pixel(cx, cy - 1), c.rgb) << c.k;
  }
  Do("Wyczysc");
  // A real colour number is rounded half to even before the table lookup.
  Do("Kolor", {Real("8.5")});  // halves to even: 8, silver
  Do("Idz", {Int(3)});
  EXPECT_EQ(Export().pixel(cx, cy - 1), qRgb(0xC0, 0xC0, 0xC0));
}

TEST_F(LogoExtension, FillSpreadsInsideTheTurtlesColourOnly) {
  // Right after clearing, the fill changes nothing and the board stays white.
  Do("Wypelnij");
  EXPECT_EQ(Count(Export("after-clear"), kWhite), Board()->frameGeometry().width() * Board()->frameGeometry().height())
      << "right after clearing the start pixel already has the border colour";
  // A red square with side 40: up, right, down and left from the centre, each side starting where
  // the last one ended.
  Do("Kolor", {Int(9)});
  for (int i = 0; i < 4; ++i) {
    Do("Idz", {Int(40)});
    Do("Prawo", {Int(90)});
  }
  // With the pen up, the turtle moves 10 up and 10 right, to (cx + 10, cy - 10), inside the
  // square.
  Do("Podnies");
  Do("Idz", {Int(10)});
  Do("Prawo", {Int(90)});
  Do("Idz", {Int(10)});
  // The fill spreads through white until it meets the red border.
  Do("Wypelnij");
  const QImage b = Export();
  // The square from (cx, cy - 40) to (cx + 40, cy) is red inside and on its border, white outside.
  EXPECT_EQ(b.pixel(cx + 20, cy - 20), kRed);
  EXPECT_EQ(b.pixel(cx + 39, cy - 1), kRed);
  EXPECT_EQ(b.pixel(cx - 1, cy - 20), kWhite);
  EXPECT_EQ(b.pixel(cx + 41, cy - 20), kWhite);
  // Since the sides run from cx to cx + 40 and from cy - 40 to cy inclusive, 41 times 41 red
  // pixels in all: the border plus the filled inside.
  EXPECT_EQ(Count(b, kRed), 41 * 41);
}

TEST_F(LogoExtension, WholeBoardFillNeverRecurses) {
  Do("Kolor", {Int(12)});
  Do("Podnies");
  // Moving with the pen up draws nothing, so the whole board around the turtle is white.
  Do("Idz", {Int(1)});  // off the start pixel, onto white
  Do("Kolor", {Int(12)});
  Do("Wypelnij");
  const QImage b = Export();
  // Every pixel of the board turns blue, the largest fill there can be.
  EXPECT_EQ(Count(b, kBlue), b.width() * b.height());
}

TEST_F(LogoExtension, TextIsWrittenInTheTurtlesColour) {
  // The default colour writes white on the white board just after clearing, so nothing shows.
  Do("Napisz", {Text("Żółw")});
  EXPECT_EQ(Count(Export("white"), kWhite), Board()->frameGeometry().width() * Board()->frameGeometry().height())
      << "white on white right after clearing";
  Do("Kolor", {Int(12)});
  Do("Napisz", {Text("Żółw")});
  const QImage b = Export("blue");
  // Over 20 blue pixels show that the text was drawn.
  EXPECT_GT(Count(b, kBlue), 20);
  int minX = b.width(), minY = b.height();
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) == kBlue) minX = std::min(minX, x), minY = std::min(minY, y);
  // The text starts at the turtle: its topmost and leftmost pixels lie at or below and right of
  // (cx, cy).
  EXPECT_GE(minX, cx);
  EXPECT_GE(minY, cy);
  EXPECT_LT(minX, cx + 4);
  // And within 4 pixels to the right and 6 below it.
  EXPECT_LT(minY, cy + 6);
  // Only blue and white pixels: no background box and no blended edge pixels.
  EXPECT_EQ(Count(b, kBlue) + Count(b, kWhite), b.width() * b.height()) << "no background, no smoothing";
}

// After a red diagonal line, Wyczysc empties the board, brings the turtle back to the centre
// facing up, and keeps the pen colour.
TEST_F(LogoExtension, ClearingAndCompilingEmptyTheBoardAndPutTheTurtleHome) {
  Do("Kolor", {Int(9)});
  Do("Prawo", {Int(45)});
  Do("Idz", {Int(30)});
  Do("Wyczysc");
  Do("Idz", {Int(5)});
  QImage b = Export("cleared");
  // The five new red pixels run straight up, so the old diagonal is gone and the heading is 270
  // again.
  EXPECT_EQ(Count(b, kRed), 5) << "pen colour kept, turtle home heading up";
  EXPECT_EQ(b.pixel(cx, cy - 4), kRed);
  // Compiling clears the board as well.
  lib->Hook("KompilujAlgorytm");
  b = Export("compiled");
  EXPECT_EQ(Count(b, kWhite), b.width() * b.height());
}

TEST_F(LogoExtension, TurtleIsDrawnOverTheBoardTurnedToItsHeading) {
  Do("Plansza");
  QWidget *w = Board();
  // Counts clearly green pixels in a 7 by 7 square centred 18 pixels from the start point, in a
  // grab of the visible board.
  const auto greenAround = [&](int dx, int dy) {
    // A grab shows the turtle drawn over the board, while Export shows only the drawing.
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int green = 0;
    for (int y = cy + dy - 3; y <= cy + dy + 3; ++y)
      for (int x = cx + dx - 3; x <= cx + dx + 3; ++x) {
        const QColor c = shot.pixelColor(x, y);
        // A pixel counts as green when its green channel exceeds both red and blue by more than
        // 30.
        green += c.green() > c.red() + 30 && c.green() > c.blue() + 30;
      }
    return green;
  };
  // Facing up, the turtle has green above the start point and none to its right.
  EXPECT_GT(greenAround(0, -18), 5) << "head up at heading 270";
  EXPECT_EQ(greenAround(18, 0), 0);
  Do("Prawo", {Int(90)});
  EXPECT_GT(greenAround(18, 0), 5) << "head right at heading 360";
  EXPECT_EQ(greenAround(0, -18), 0);
  // The turtle never reaches the exported image.
  EXPECT_EQ(Count(Export(), kWhite), w->frameGeometry().width() * w->frameGeometry().height())
      << "the turtle is never part of the drawing";
}

struct LogoErrorCase {
  const char *name;
  const char *function;
  std::vector<Arg> args;
  const char *error;
};

// Names each case by its function and expected error.
void PrintTo(const LogoErrorCase &c, std::ostream *os) { *os << c.function << ": " << '"' << c.error << '"'; }

class LogoErrors : public LogoExtension, public ::testing::WithParamInterface<LogoErrorCase> {};

// The fixture has started the library, so each row tests the checks of a running extension.
TEST_P(LogoErrors, ParametersAreChecked) {
  const Outcome o = lib->Call(GetParam().function, GetParam().args);
  EXPECT_EQ(o.error, GetParam().error);
}

// A truth value passes as a number, while a number where text is expected gives its own error
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogoErrors,
    ::testing::Values(LogoErrorCase{"PlanszaWithParameter", "Plansza", {Int(1)}, kBez},
                      LogoErrorCase{"WyczyscWithParameter", "Wyczysc", {Text("a")}, kBez},
                      LogoErrorCase{"IdzWithout", "Idz", {}, kJeden},
                      LogoErrorCase{"IdzWithTwo", "Idz", {Int(1), Int(2)}, kJeden},
                      LogoErrorCase{"IdzWithText", "Idz", {Text("10")}, kTyp},
                      LogoErrorCase{"KolorWithText", "Kolor", {Text("a")}, kTyp},
                      LogoErrorCase{"PrawoWithTruthValue", "Prawo", {Bool(true)}, ""},
                      LogoErrorCase{"NapiszWithNumber", "Napisz", {Int(5)}, kTypTekst},
                      LogoErrorCase{"NapiszWithTwo", "Napisz", {Text("a"), Text("b")}, kJeden}),
    quilo::test::ByName());

TEST_F(LogoExtension, ResultIsEmptyTextAfterOneParameterFunctions) {
  const Outcome o = lib->Call("Idz", {Int(1)});
  // A successful call with one parameter still reports a result type of string, with empty text.
  EXPECT_EQ(o.type, "string");
  EXPECT_EQ(o.result, "");
}

// Without the start sequence, the functions fail with the not-initialised error, and the hooks
// create no board.
TEST(LogoExtensionLifetime, NotStartedFailsAndReloadingLeavesNoWindow) {
  EnsureExtensionTestApp();
  {
    ExtensionLibrary lib(ShippedLibrary("VXLogo.so"));
    ASSERT_TRUE(lib.Loaded());
    // Both a function without parameters and one with parameters report the same error.
    EXPECT_EQ(lib.Error("Plansza"), kNieZainicjowane);
    EXPECT_EQ(lib.Error("Idz", {Int(1)}), kNieZainicjowane);
    lib.Hook("KompilujAlgorytm");
    lib.Hook("ZakonczAlgorytm");
    lib.Hook("ZakonczRozszerzenie");
    // With no board ever created, none exists after the hooks either.
    EXPECT_TRUE(TopLevels("FormVL").empty());
  }
  // Three rounds of load, start, show, draw, shut down and unload must each leave no board behind.
  for (int round = 0; round < 3; ++round) {
    ExtensionLibrary lib(ShippedLibrary("VXLogo.so"));
    lib.Start();
    ASSERT_EQ(lib.Error("Plansza"), "");
    lib.Call("Idz", {Int(10)});
    // Drawing adds no second board; there is exactly one while the library runs.
    EXPECT_EQ(TopLevels("FormVL").size(), 1u);
    lib.Hook("ZakonczRozszerzenie");
    EXPECT_TRUE(TopLevels("FormVL").empty());
    // Any deletion posted during shutdown runs before the next round loads the library again.
    lib.Unload();
    QApplication::processEvents();
  }
}

}  // namespace
}  // namespace quilo::test
