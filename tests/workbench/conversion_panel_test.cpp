// The number conversion panel inside the main window: its presets, spins and label, typing a
// value, and the conversions of a running algorithm.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <memory>

#include "RunTestSupport.h"
#include "tests/workbench/QuietMainWindow.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/conversion/ConversionPanel.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

using testing_support::Block;

// Fixture that creates the main window through the base fixture and keeps its conversion panel in
// p, so every test below works on the panel as the window builds it.
class ConversionPanelTest : public test::MainWindowFixture {
 protected:
  // The base setup runs before the window is made, and the fixed 1000 by 700 size gives every test
  // the same window geometry.
  void SetUp() override {
    MainWindowFixtureOf::SetUp();
    MakeWindow();
    w->resize(1000, 700);
    p = w->ConversionPanel;
    // A fatal failure here stops the test before its body runs, so no test ever uses a null p.
    ASSERT_NE(p, nullptr);
  }
  // Only an exact match among the texts recorded in the drawing's buffer counts, so looking for
  // "13" does not find "13:2".
  bool Drawn(const std::string &text) const {
    for (const std::string &t : p->KonwersjaSystemow->Buffer().Texts)
      if (t == text) return true;
    return false;
  }
  // Runs a one-command algorithm in the main window.
  void RunCommand(const std::string &command) {
    // The algorithm is a start block, one processing block holding the command, and an end block.
    TBlockArray blocks = {Block(bkStart, " ", 1), Block(bkPrzetwarzanie, command, 2), Block(bkKoniec, " ")};
    // Every block shares the column at x 100 and is stacked 80 units apart from y 20, so the
    // blocks sit at y 20, 100 and 180 and do not overlap at height 50.
    for (size_t i = 0; i < blocks.size(); ++i) {
      blocks[i].X = 100;
      blocks[i].Y = 20 + 80 * static_cast<int32_t>(i);
      blocks[i].Width = 160;
      blocks[i].Height = 50;
    }
    // The file is written into the fixture's folder and opened the way the window opens any file;
    // if the active document is not 1 the helper returns before the run action is triggered.
    ASSERT_TRUE(WriteAlgorithmFile(File("conv.alg"), blocks, "1.1.0.0"));
    w->OpenAlgorithmFile(QString::fromStdString(File("conv.alg")));
    ASSERT_EQ(w->Documents.ActiveDocument, 1);
    w->ActionUruchom->trigger();
  }

  // Borrowed from the window, which owns the panel; each SetUp sets it again.
  TConversionPanel *p = nullptr;
};

// With QUILO_SCREENSHOT_DIR set, the three kinds of picture are saved there as PNG files.
TEST_F(ConversionPanelTest, PicturesForALookWhenAsked) {
  // qgetenv gives an empty array when the variable is unset, and the test is then skipped.
  const QByteArray dir = qgetenv("QUILO_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "QUILO_SCREENSHOT_DIR is not set";
  // The drawing is detached from the panel so that it can be sized to 300 by 420 and grabbed on
  // its own; it is put back under the panel after the loop, even if a save failed.
  TWizualizacjaKonwersji *k = p->KonwersjaSystemow;
  k->setParent(nullptr);
  k->resize(300, 420);
  // The three shots are decimal 13 to binary, hexadecimal 3A to decimal and binary 11111 to
  // hexadecimal; each sets the value before the two bases.
  const struct {
    const char *Value;
    int Source, Target;
    const char *Name;
  } shots[] = {{"13", 10, 2, "division"}, {"3A", 16, 10, "expansion"}, {"11111", 2, 16, "groups"}};
  for (const auto &s : shots) {
    p->edWartoscKonwersji->setText(s.Value);
    p->konwersjaSysZrodlowy->setValue(s.Source);
    p->konwersjaSysDocelowy->setValue(s.Target);
    EXPECT_TRUE(k->grab().save(QString::fromUtf8(dir) + "/conversion-" + s.Name + ".png"));
  }
  k->setParent(p);
}

// These are the starting values that other tests rely on; for example OnConversion("7", 10, 2)
// counts as no change because it repeats them.
TEST_F(ConversionPanelTest, DesignStateOfThePanel) {
  EXPECT_EQ(p->window(), w.get());
  EXPECT_TRUE(w->dpKonwersjaSystemow->isAncestorOf(p));
  EXPECT_EQ(p->edWartoscKonwersji->text(), "7");
  EXPECT_EQ(p->edWartoscKonwersji->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(p->konwersjaSysZrodlowy->value(), 10);
  EXPECT_EQ(p->konwersjaSysDocelowy->value(), 2);
  EXPECT_EQ(p->konwersjaSysZrodlowy->accessibleName(), "Source system base");
  EXPECT_EQ(p->konwersjaSysDocelowy->accessibleName(), "Target system base");
  EXPECT_EQ(p->lblSystemKonwersji->text(), "");
  EXPECT_EQ(p->SubmenuSystem->text(), "System");
  EXPECT_EQ(p->KonwersjaSystemow->objectName(), "KonwersjaSystemow");
  // The main window asks for English headings when it is created.
  EXPECT_TRUE(p->KonwersjaSystemow->EnglishLabels);
  // Render is called directly so the buffer holds the picture for the starting value 7 in base 2.
  p->KonwersjaSystemow->Render();
  EXPECT_TRUE(Drawn("the rest"));
  EXPECT_TRUE(Drawn("7:2"));
}

// One preset menu entry: the action's object name, its caption, and the source and target bases it
// must set.
struct PresetCase {
  const char *Item;
  const char *Caption;
  int Source, Target;
};
// Without this, gtest would print a failing case as raw bytes; with it, only the action's name is
// printed.
void PrintTo(const PresetCase &c, std::ostream *os) { *os << c.Item; }

class ConversionPresetTest : public ConversionPanelTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(ConversionPresetTest, SetsSourceThenTargetAndTheLabel) {
  const PresetCase &c = GetParam();
  QAction *item = w->findChild<QAction *>(c.Item);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), c.Caption);
  // Start from a pair no preset has, so both spins change.
  p->konwersjaSysZrodlowy->setValue(5);
  p->konwersjaSysDocelowy->setValue(7);
  EXPECT_EQ(p->lblSystemKonwersji->text(), "   Inny");
  item->trigger();
  EXPECT_EQ(p->konwersjaSysZrodlowy->value(), c.Source);
  EXPECT_EQ(p->konwersjaSysDocelowy->value(), c.Target);
  EXPECT_EQ(p->KonwersjaSystemow->PodstawaSystemuZrodlowa, c.Source);
  EXPECT_EQ(p->KonwersjaSystemow->PodstawaSystemuDocelowa, c.Target);
  const std::string caption = c.Caption;
  // Takes the short name between the parentheses: in "Decimal to binary (DecToBin)" the '(' is at
  // index 18 of 28 characters, so the text from index 19 of length 28 - 18 - 2 = 8 is "DecToBin".
  const std::string name = caption.substr(caption.find('(') + 1, caption.size() - caption.find('(') - 2);
  EXPECT_EQ(p->lblSystemKonwersji->text().toStdString(), "   " + name);
}

// The last argument names each case after its action, so a failure reads as
// Items/ConversionPresetTest.SetsSourceThenTargetAndTheLabel/TBXItem67.
INSTANTIATE_TEST_SUITE_P(
    Items, ConversionPresetTest,
    ::testing::Values(PresetCase{"TBXItem67", "Decimal to binary (DecToBin)", 10, 2},
                      PresetCase{"TBXItem17", "Decimal to octal (DecToOct)", 10, 8},
                      PresetCase{"TBXItem18", "Decimal to hexadecimal (DecToHex)", 10, 16},
                      PresetCase{"TBXItem66", "Binary to decimal (BinToDec)", 2, 10},
                      PresetCase{"TBXItem86", "Octal to decimal (OctToDec)", 8, 10},
                      PresetCase{"TBXItem87", "Hexadecimal to decimal (HexToDec)", 16, 10},
                      PresetCase{"TBXItem88", "Binary to hexadecimal (BinToHex)", 2, 16},
                      PresetCase{"TBXItem89", "Hexadecimal to binary (HexToBin)", 16, 2},
                      PresetCase{"TBXItem90", "Hexadecimal to octal (HexToOct)", 16, 8}),
    [](const auto &info) { return std::string(info.param.Item); });

// The spins clamp, and the drawing takes the clamped bases: 40 becomes 32 and 1 becomes 2. The
// label is worked out again after each change, so it goes from "Inny" at 3 and 5 to "HexToDec" at
// 16 and 10.
TEST_F(ConversionPanelTest, SpinsAreClampedToBasesTwoToThirtyTwo) {
  p->konwersjaSysZrodlowy->setValue(40);
  p->konwersjaSysDocelowy->setValue(1);
  EXPECT_EQ(p->konwersjaSysZrodlowy->value(), 32);
  EXPECT_EQ(p->konwersjaSysDocelowy->value(), 2);
  EXPECT_EQ(p->KonwersjaSystemow->PodstawaSystemuZrodlowa, 32);
  EXPECT_EQ(p->KonwersjaSystemow->PodstawaSystemuDocelowa, 2);
  p->konwersjaSysZrodlowy->setValue(3);
  p->konwersjaSysDocelowy->setValue(5);
  EXPECT_EQ(p->lblSystemKonwersji->text(), "   Inny");
  p->konwersjaSysZrodlowy->setValue(16);
  p->konwersjaSysDocelowy->setValue(10);
  EXPECT_EQ(p->lblSystemKonwersji->text(), "   HexToDec");
}

TEST_F(ConversionPanelTest, TypingRedrawsWithTheNewValueAndBadDigitsShowInvalidInput) {
  const int before = p->KonwersjaSystemow->RenderCount();
  // Changing the text updates the drawing's value and draws exactly once; 13 in base 2 is 8 + 4 +
  // 1, which gives the digits 1101.
  p->edWartoscKonwersji->setText("13");
  EXPECT_EQ(p->KonwersjaSystemow->WartoscZrodlowa, "13");
  EXPECT_EQ(p->KonwersjaSystemow->RenderCount(), before + 1);
  EXPECT_TRUE(Drawn("13:2"));
  EXPECT_TRUE(Drawn("1101"));
  // A letter that is not a digit of the source base produces the invalid-input text.
  p->edWartoscKonwersji->setText("13x");
  EXPECT_TRUE(Drawn(TConversionDrawing::kInvalidInput));
  // A twenty-digit decimal value also produces the invalid-input text, so a value that is too
  // large is refused as well as bad digits.
  p->edWartoscKonwersji->setText("99999999999999999999");
  EXPECT_TRUE(Drawn(TConversionDrawing::kInvalidInput));
  // A paint with nothing changed replays the picture without laying it out again.
  w->show();
  dynamic_cast<QWidget *>(p->KonwersjaSystemow)->repaint();
  const int settled = p->KonwersjaSystemow->RenderCount();
  p->KonwersjaSystemow->repaint();
  EXPECT_EQ(p->KonwersjaSystemow->RenderCount(), settled);
}

TEST_F(ConversionPanelTest, AnAlgorithmsHexToDecSetsValueBasesAndLabelWithOneRedraw) {
  // Showing the window and processing events lets the first paint happen, and the extra repaint is
  // counted before the run, so the startup drawing is not included in before.
  w->show();
  QCoreApplication::processEvents();
  p->KonwersjaSystemow->repaint();
  const int before = p->KonwersjaSystemow->RenderCount();
  // 3A in hexadecimal is 3 * 16 + 10 = 58, which the drawing must show.
  RunCommand("a := HexToDec('3A')");
  EXPECT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
  EXPECT_EQ(p->edWartoscKonwersji->text(), "3A");
  EXPECT_EQ(p->konwersjaSysZrodlowy->value(), 16);
  EXPECT_EQ(p->konwersjaSysDocelowy->value(), 10);
  EXPECT_EQ(p->lblSystemKonwersji->text(), "   HexToDec");
  EXPECT_EQ(p->KonwersjaSystemow->WartoscZrodlowa, "3A");
  EXPECT_EQ(p->KonwersjaSystemow->PodstawaSystemuZrodlowa, 16);
  EXPECT_EQ(p->KonwersjaSystemow->PodstawaSystemuDocelowa, 10);
  // The value and both bases change, yet the picture is drawn only once, so the algorithm's
  // conversion reaches the panel as one update.
  EXPECT_EQ(p->KonwersjaSystemow->RenderCount(), before + 1);
  EXPECT_TRUE(Drawn("58"));
  EXPECT_FALSE(Drawn(TConversionDrawing::kInvalidInput));
}

TEST_F(ConversionPanelTest, AnAlgorithmsConversionOfBadDigitsIsShownAsInvalidInput) {
  // The run still completes with the bad digit G; only the panel's picture reports the invalid
  // input.
  RunCommand("a := HexToDec('3G')");
  EXPECT_EQ(w->StatusPanel1->text(), "Algorithm completed.");
  EXPECT_EQ(p->edWartoscKonwersji->text(), "3G");
  EXPECT_TRUE(Drawn(TConversionDrawing::kInvalidInput));
}

TEST_F(ConversionPanelTest, ConversionEventClampsBasesAndSkipsWhatDidNotChange) {
  int renders = p->KonwersjaSystemow->RenderCount();
  // Here the value and both bases equal the panel's current values.
  p->OnConversion("7", 10, 2);  // nothing changes: no picture, and the label stays empty
  EXPECT_EQ(p->KonwersjaSystemow->RenderCount(), renders);
  EXPECT_EQ(p->lblSystemKonwersji->text(), "");
  // Only the value changes, so the picture is drawn once; the label stays empty, although bases 10
  // and 2 would read DecToBin, so the label is set only when the bases change.
  p->OnConversion("11", 10, 2);
  EXPECT_EQ(p->KonwersjaSystemow->RenderCount(), ++renders);
  EXPECT_EQ(p->lblSystemKonwersji->text(), "");
  // Both bases are clamped to 32, and Z is not a digit of base 32, so the picture shows invalid
  // input.
  p->OnConversion("Z1", 36, 64);
  EXPECT_EQ(p->KonwersjaSystemow->RenderCount(), ++renders);
  EXPECT_EQ(p->KonwersjaSystemow->PodstawaSystemuZrodlowa, 32);
  EXPECT_EQ(p->KonwersjaSystemow->PodstawaSystemuDocelowa, 32);
  EXPECT_EQ(p->lblSystemKonwersji->text(), "   Inny");
  EXPECT_TRUE(Drawn(TConversionDrawing::kInvalidInput));
}

}  // namespace
}  // namespace quilo
