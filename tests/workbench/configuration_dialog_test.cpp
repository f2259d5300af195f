/*
 * Drives the configuration dialog through the main window's menu action and checks what the dialog
 * shows, which theme is in force, what options the main window holds and what lands in the
 * settings file. SetUp installs a modal runner that receives every modal dialog. For the
 * configuration dialog it runs the current script, which plays the user, and returns the dialog's
 * result. Colour and font dialogs are accepted with values prepared by the test, and any other
 * dialog fails the test. Questions go through presenter_, which answers from its queue and says
 * Yes once the queue is empty. Open sets the script only for the length of one menu trigger, and
 * Saved reads the settings file afresh so that checks see what was written rather than what the
 * window holds.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "QuietMainWindow.h"
#include "RunTestSupport.h"
#include "tests/support/CaseNames.h"
#include "language/text/Cp1250.h"
#include "platform/Themes.h"
#include "workbench/services/ModalRunner.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/canvasview/CanvasQt.h"
#include "workbench/document/ConfigStore.h"
#include "workbench/mainwindow/MainWindow.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/options/ConfigurationDialog.h"
#include "tests/support/CaseNames.h"
#include "tests/workbench/FakePresenter.h"

namespace quilo {
namespace {

// Exact texts of the three questions the dialog asks; tests compare them with the entries
// presenter_ recorded.
const char *const kPilotQuestion =
    "Enabling the \"pilot mode\" will cause the program to submit debugging information. Do you want to enable it?";
const char *const kLayoutQuestion =
    "Are you sure you want to restore the default window layout (changes will be visible, when the program is "
    "restarted)?";
const char *const kFontQuestion =
    "Changing the font size, will also change the size and layout of the blocks. Do you wish to proceed?";

// Every option stored away from its default, but the case rule: that one as given.
std::vector<std::pair<std::string, Variant>> ChangedSettings(bool caseSensitive) {
  // Callers choose the case value so its fate can be seen: the restore test passes true and then
  // expects 0 saved after Ok.
  return {{"ZamieniajOperator", Variant::FromBool(false)},
          {"DynamiczneTablice", Variant::FromBool(false)},
          {"WielkoscLiter", Variant::FromBool(caseSensitive)},
          {"PodswietlajBloki", Variant::FromBool(false)},
          {"KonsolaWejscie", Variant::FromBool(true)},
          {"KonsolaWyjscie", Variant::FromBool(true)},
          {"NazwaCzcionki", Variant::FromText("Arial")},
          {"RozmiarCzcionki", Variant::FromInt(12)},
          {"KolorWypelnienia", Variant::FromInt(0x123456)},
          {"KolorObrysu", Variant::FromInt(0x0000FF)},
          {"WersjaPilotazowa", Variant::FromBool(true)},
          {"Interface", Variant::FromText("Aluminum")}};
}

// Adds to SettingsFixture a modal runner and the values it answers the colour and font dialogs
// with.
class ConfigurationDialogTest : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // The questions are answered from presenter_.answers, Yes when it runs dry.
    presenter_.answer = drYes;
    // Each modal dialog reaches this lambda instead of running its own event loop, and the
    // returned int takes the place of what exec would return.
    SetModalRunner([this](QDialog &d) -> int {
      if (d.objectName() == "konfiguracja") {
        // The dialog that runs must be the instance held in the global konfiguracja, so the script
        // acts on the same object the main window uses.
        EXPECT_EQ(konfiguracja, &d);
        if (script_) script_(static_cast<Tkonfiguracja &>(d));
        // The result is whatever the script left through a button, key, reject or close; with no
        // script it is the dialog's starting result.
        return d.result();
      }
      if (d.objectName() == "ColorDialog1") {
        // The dialog reads the colour back after Accepted. The colour test shows the conversion:
        // QColor(0x11, 0x22, 0x33) becomes brush colour 0x332211, with red in the low byte.
        static_cast<QColorDialog &>(d).setCurrentColor(chosenColor_);
        return QDialog::Accepted;
      }
      if (d.objectName() == "FontDialog1") {
        ++fontDialogs_;
        auto &fonts = static_cast<QFontDialog &>(d);
        // The starting font is recorded before it is replaced, so KeptFontTest can compare it with
        // the face the canvas draws; with keepFont_ set, Ok returns that same font.
        fontOpenedOn_ = fonts.currentFont();
        if (!keepFont_) fonts.setCurrentFont(chosenFont_);
        return QDialog::Accepted;
      }
      ADD_FAILURE() << "unexpected dialog " << d.objectName().toStdString();
      return QDialog::Rejected;
    });
  }
  void TearDown() override {
    // Clears the runner so that no later test reaches a lambda that captures this fixture.
    SetModalRunner({});
    SettingsFixture::TearDown();
  }
  std::unique_ptr<Tmain> Start() { return StartAs<test::QuietMain>(); }
  Variant Saved(const std::string &key) {
    // A key missing from the file comes back as the empty Variant passed as the default.
    TConfig c(File("vxset.dat"));
    EXPECT_TRUE(c.LoadFromFile());
    return c.GetValue(key, Variant());
  }
  // Opens the dialog through the main window's menu action; the script plays the user.
  void Open(Tmain &w, std::function<void(Tkonfiguracja &)> script) {
    script_ = std::move(script);
    // trigger() runs the menu handler before it returns, so the whole dialog session, script
    // included, has finished by the next line.
    w.ActionKonfiguracja->trigger();
    script_ = nullptr;
    EXPECT_EQ(konfiguracja, nullptr);
  }

  // Set only while Open runs; nullptr otherwise.
  std::function<void(Tkonfiguracja &)> script_;
  QColor chosenColor_;
  QFont chosenFont_;
  bool keepFont_ = false;  // Ok on the font dialog as it opened
  // Filled by the font branch of the runner; fontDialogs_ counts font dialogs across the whole
  // test.
  QFont fontOpenedOn_;
  int fontDialogs_ = 0;
};

// Every stored non-default value must reach its control, and opening the dialog leaves the theme
// Start applied from the file.
TEST_F(ConfigurationDialogTest, ControlsShowNonDefaultOptionsWithoutSwitchingTheTheme) {
  WriteSettings(ChangedSettings(false));
  auto w = Start();
  bool opened = false;
  Open(*w, [&](Tkonfiguracja &d) {
    opened = true;
    EXPECT_EQ(d.windowTitle(), "Program configuration");
    EXPECT_EQ(d.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.PageControl1->tabText(0), "Appearance");
    EXPECT_EQ(d.PageControl1->tabText(3), "User interface");
    EXPECT_FALSE(d.CheckBox5->isChecked());
    EXPECT_FALSE(d.CheckBox1->isChecked());
    EXPECT_FALSE(d.CheckBox2->isChecked());
    EXPECT_FALSE(d.CheckBox3->isChecked());
    EXPECT_TRUE(d.cbKonsolaWprowadzanie->isChecked());
    EXPECT_TRUE(d.cbKonsolaWyswietlanie->isChecked());
    EXPECT_TRUE(d.CheckBox4->isChecked());
    EXPECT_EQ(d.LabelPrzyklad->font().family(), "Arial");
    EXPECT_EQ(d.LabelPrzyklad->font().pointSize(), 12);
    EXPECT_EQ(d.Shape1->BrushColor(), 0x123456);
    EXPECT_EQ(d.Shape4->BrushColor(), 0x0000FF);
    EXPECT_TRUE(d.rbInterfejsAluminiowy->isChecked());
    EXPECT_FALSE(d.rbInterfejsDomyslny->isChecked());
    EXPECT_EQ(CurrentThemeName(), "Aluminum");
    // BitBtn1 is the Cancel button, as the Cancel tests below show by checking drCancel.
    d.BitBtn1->click();
  });
  EXPECT_TRUE(opened);
}

// OfficeXP is a theme that no radio stands for, so the dialog must leave all three unchecked.
TEST_F(ConfigurationDialogTest, AThemeNoneOfTheRadiosNamesChecksNone) {
  auto w = Start();
  SwitchTheme("OfficeXP");
  Open(*w, [&](Tkonfiguracja &d) {
    EXPECT_FALSE(d.rbInterfejsDomyslny->isChecked());
    EXPECT_FALSE(d.rbInterfejsVX10->isChecked());
    EXPECT_FALSE(d.rbInterfejsAluminiowy->isChecked());
    EXPECT_EQ(CurrentThemeName(), "OfficeXP");
    // reject() ends the dialog without pressing any button.
    d.reject();
  });
}

// Radio is the button's object name, Caption its text and Theme the theme it switches to. The
// captions do not follow the theme names: the radio captioned Default selects Office2003, and
// rbInterfejsVX10 selects Default.
struct ThemeCase {
  const char *Radio;
  const char *Caption;
  const char *Theme;
};
void PrintTo(const ThemeCase &c, std::ostream *os) { *os << c.Radio; }

class ThemeRadioTest : public ConfigurationDialogTest, public ::testing::WithParamInterface<ThemeCase> {};

// Starting from OfficeXP makes every click a real change. The theme switches on the click itself,
// and BitBtn2, the Ok button, saves its name.
TEST_P(ThemeRadioTest, ClickSwitchesAtOnceAndOkSavesTheThemeName) {
  const ThemeCase &c = GetParam();
  auto w = Start();
  SwitchTheme("OfficeXP");
  Open(*w, [&](Tkonfiguracja &d) {
    QRadioButton *r = d.findChild<QRadioButton *>(c.Radio);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->text(), c.Caption);
    r->click();
    EXPECT_EQ(CurrentThemeName(), c.Theme);
    d.BitBtn2->click();
  });
  EXPECT_EQ(CurrentThemeName(), c.Theme);
  EXPECT_EQ(Saved("Interface").Text(), c.Theme);
}

INSTANTIATE_TEST_SUITE_P(Radios, ThemeRadioTest,
                         ::testing::Values(ThemeCase{"rbInterfejsDomyslny", "Default", "Office2003"},
                                           ThemeCase{"rbInterfejsVX10", "Quilo 1.0", "Default"},
                                           ThemeCase{"rbInterfejsAluminiowy", "Aluminium", "Aluminum"}),
                         [](const auto &info) { return std::string(info.param.Radio); });

// Restore defaults changes only the controls and the theme; the file and the window's options wait
// for Ok.
TEST_F(ConfigurationDialogTest, RestoreDefaultsResetsTheControlsOnlyAndOkSavesThem) {
  WriteSettings(ChangedSettings(true));
  auto w = Start();
  // Snapshot of the file, compared inside the dialog to prove that restoring writes nothing.
  const std::vector<uint8_t> before = Bytes("vxset.dat");
  Open(*w, [&](Tkonfiguracja &d) {
    // BitBtn4 restores the defaults: fill 0xBBFFFF, outline 0 and Courier New at 9 points.
    d.BitBtn4->click();
    EXPECT_EQ(d.Shape1->BrushColor(), 0xBBFFFF);
    EXPECT_EQ(d.Shape4->BrushColor(), 0);
    EXPECT_TRUE(d.CheckBox1->isChecked());
    EXPECT_FALSE(d.CheckBox2->isChecked());
    EXPECT_TRUE(d.CheckBox3->isChecked());
    EXPECT_FALSE(d.CheckBox4->isChecked());
    EXPECT_TRUE(d.CheckBox5->isChecked());
    EXPECT_FALSE(d.cbKonsolaWprowadzanie->isChecked());
    EXPECT_FALSE(d.cbKonsolaWyswietlanie->isChecked());
    EXPECT_EQ(d.LabelPrzyklad->font().family(), "Courier New");
    EXPECT_EQ(d.LabelPrzyklad->font().pointSize(), 9);
    EXPECT_EQ(d.LabelPrzykladVisible->font().family(), "Courier New");
    // The theme goes back to Office2003 at once even though the Aluminium radio stays checked.
    EXPECT_EQ(CurrentThemeName(), "Office2003");
    EXPECT_TRUE(d.rbInterfejsAluminiowy->isChecked());  // the radios stay as they are
    // Nothing is saved and no option changes before Ok.
    EXPECT_EQ(Bytes("vxset.dat"), before);
    EXPECT_FALSE(w->ZamieniajOperator);
    d.BitBtn2->click();
  });
  // The defaults leave the pilot box unticked, so Ok asks no question.
  EXPECT_TRUE(presenter_.shown.empty());
  EXPECT_EQ(Saved("WielkoscLiter").Int(), 0);
  // The theme in force is saved, not the radio left checked.
  EXPECT_EQ(Saved("Interface").Text(), "Office2003");
  EXPECT_EQ(Saved("KolorWypelnienia").Int(), 0xBBFFFF);
  EXPECT_EQ(Saved("NazwaCzcionki").Text(), "Courier New");
  EXPECT_FALSE(w->WielkoscLiter());
  EXPECT_TRUE(w->ZamieniajOperator);
  EXPECT_TRUE(w->PodswietlajBloki);
  EXPECT_TRUE(w->ActionPodswietlaj->isChecked());
}

// StoredBefore is the value in the file at start, Checked the state the script sets, Answer the
// reply queued for the question, Asked whether the question must appear, and SavedOn the final
// state of the box, the file and PilotMode.
struct PilotCase {
  const char *name;
  bool StoredBefore;
  bool Checked;
  int Answer;
  bool Asked;
  bool SavedOn;
};
void PrintTo(const PilotCase &c, std::ostream *os) { *os << c.name; }

class PilotQuestionTest : public ConfigurationDialogTest, public ::testing::WithParamInterface<PilotCase> {};

// The question comes on every Ok while the box is ticked, even when the stored value was already
// on. A No unticks the box before saving.
TEST_P(PilotQuestionTest, AskedOnEveryOkWhileChecked) {
  const PilotCase &c = GetParam();
  WriteSettings({{"WersjaPilotazowa", Variant::FromBool(c.StoredBefore)}});
  auto w = Start();
  // A single queued answer; a second question would fall back to Yes.
  presenter_.answers = {c.Answer};
  Open(*w, [&](Tkonfiguracja &d) {
    d.CheckBox4->setChecked(c.Checked);
    d.BitBtn2->click();
    EXPECT_EQ(d.CheckBox4->isChecked(), c.SavedOn);
  });
  ASSERT_EQ(presenter_.shown.size(), c.Asked ? 1u : 0u);
  if (c.Asked) {
    EXPECT_EQ(presenter_.shown[0].Caption, "Information");
    EXPECT_EQ(presenter_.shown[0].Text, kPilotQuestion);
    EXPECT_EQ(presenter_.shown[0].Icon, DialogIcon::Application);
  }
  // The stored bool is read as an int, so any non-zero value counts as on.
  EXPECT_EQ(Saved("WersjaPilotazowa").Int() != 0, c.SavedOn);
  EXPECT_EQ(w->PilotMode, c.SavedOn);
}

INSTANTIATE_TEST_SUITE_P(Cases, PilotQuestionTest,
                         ::testing::Values(PilotCase{"Unchecked", false, false, drYes, false, false},
                                           PilotCase{"CheckedYes", false, true, drYes, true, true},
                                           PilotCase{"CheckedNo", false, true, drNo, true, false},
                                           PilotCase{"AlreadyOnAskedAgainYes", true, true, drYes, true, true},
                                           PilotCase{"AlreadyOnAskedAgainNo", true, true, drNo, true, false}),
                         test::ByName());

// The file Ok writes must survive a round trip: the next start reads it, and saving again writes
// identical bytes.
TEST_F(ConfigurationDialogTest, OkWritesTheSettingsFileThatTheStartReadsBackByteForByte) {
  auto w = Start();
  chosenColor_ = QColor(0x11, 0x22, 0x33);
  Open(*w, [&](Tkonfiguracja &d) {
    d.CheckBox5->setChecked(false);
    d.CheckBox2->setChecked(false);
    d.cbKonsolaWyswietlanie->setChecked(true);
    // SpeedButton1 opens the colour dialog, which the runner accepts with chosenColor_.
    d.SpeedButton1->click();
    EXPECT_EQ(d.Shape1->BrushColor(), 0x332211);
    d.rbInterfejsAluminiowy->click();
    d.BitBtn2->click();
  });
  // The fill colour is a global rather than a member of the window, so it keeps the saved value
  // after the window is destroyed.
  EXPECT_EQ(KolorWypelnienia, 0x332211);
  const std::vector<uint8_t> written = Bytes("vxset.dat");
  ASSERT_FALSE(written.empty());
  EXPECT_FALSE(w->ZamieniajOperator);
  EXPECT_FALSE(w->WielkoscLiter());
  EXPECT_TRUE(w->KonsolaWyjscie);

  // A fresh start reads the file and, saved again, writes the very same bytes.
  w.reset();
  // The global colour and the theme are reset so that only the file can bring back 0x332211 and
  // Aluminum.
  KolorWypelnienia = 0xBBFFFF;
  SwitchTheme("Default");
  auto again = Start();
  EXPECT_EQ(KolorWypelnienia, 0x332211);
  EXPECT_EQ(CurrentThemeName(), "Aluminum");
  ASSERT_TRUE(again->SaveSettings());
  EXPECT_EQ(Bytes("vxset.dat"), written);
}

// Cancel reloads the file, which undoes changes made inside the dialog and also changes made
// directly on the window while the dialog was open.
TEST_F(ConfigurationDialogTest, CancelReloadsEveryOptionAndTheTheme) {
  WriteSettings({{"KonsolaWejscie", Variant::FromBool(true)}, {"Interface", Variant::FromText("Default")}});
  auto w = Start();
  Open(*w, [&](Tkonfiguracja &d) {
    d.rbInterfejsAluminiowy->click();
    EXPECT_EQ(CurrentThemeName(), "Aluminum");
    d.cbKonsolaWprowadzanie->setChecked(false);
    // Options changed behind the dialog are reloaded too.
    w->ZamieniajOperator = false;
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), drCancel);
  });
  EXPECT_EQ(CurrentThemeName(), "Default");
  EXPECT_TRUE(w->KonsolaWejscie);
  EXPECT_TRUE(w->ZamieniajOperator);
}

// With no file to reload, Cancel falls back to Office2003, and it creates no file.
TEST_F(ConfigurationDialogTest, CancelWithoutASettingsFileReturnsToOffice2003) {
  auto w = Start();
  Open(*w, [&](Tkonfiguracja &d) {
    d.rbInterfejsAluminiowy->click();
    d.BitBtn1->click();
  });
  EXPECT_EQ(CurrentThemeName(), "Office2003");
  EXPECT_FALSE(Exists("vxset.dat"));
}

// Closing the window without the Cancel button still yields drCancel, but the tried theme stays,
// no options are reloaded and nothing is saved.
TEST_F(ConfigurationDialogTest, TitleBarCloseKeepsATriedThemeUnsavedAndReloadsNothing) {
  auto w = Start();
  Open(*w, [&](Tkonfiguracja &d) {
    d.rbInterfejsAluminiowy->click();
    w->ZamieniajOperator = false;
    // show() makes the close act on a visible window, as a title-bar click would.
    d.show();
    d.close();
    EXPECT_EQ(d.result(), drCancel);
  });
  EXPECT_EQ(CurrentThemeName(), "Aluminum");
  EXPECT_FALSE(w->ZamieniajOperator);
  EXPECT_FALSE(Exists("vxset.dat"));
}

TEST_F(ConfigurationDialogTest, EscapeIsCancelAndEnterIsOk) {
  WriteSettings({{"Interface", Variant::FromText("Default")}});
  auto w = Start();
  Open(*w, [&](Tkonfiguracja &d) {
    d.rbInterfejsAluminiowy->click();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape rejects the dialog without it being shown, and the tried theme is taken back.
    QApplication::sendEvent(&d, &esc);
  });
  EXPECT_EQ(CurrentThemeName(), "Default");
  Open(*w, [&](Tkonfiguracja &d) {
    // Shown first, because the dialog presses the default button on Return only when that button
    // is visible.
    d.show();
    EXPECT_TRUE(d.BitBtn2->isDefault());
    d.CheckBox5->setChecked(false);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&d, &enter);
  });
  EXPECT_FALSE(w->ZamieniajOperator);
  EXPECT_EQ(Saved("ZamieniajOperator").Int(), 0);
}

// A No to the question skips the font dialog. After Yes, the chosen size stays within 8..13, and
// only the family and the size are kept.
TEST_F(ConfigurationDialogTest, FontIsAskedForLimitedTo8To13AndSavedWithoutItsStyle) {
  auto w = Start();
  QFont bold("DejaVu Sans");
  bold.setPointSize(13);
  bold.setBold(true);
  chosenFont_ = bold;
  presenter_.answers = {drNo, drYes};
  Open(*w, [&](Tkonfiguracja &d) {
    d.BitBtn3->click();  // No: no font dialog
    EXPECT_EQ(fontDialogs_, 0);
    d.BitBtn3->click();
    EXPECT_EQ(fontDialogs_, 1);
    EXPECT_EQ(d.LabelPrzyklad->font().pointSize(), 13);
    // The second sample label takes the new family but keeps 9 points.
    EXPECT_EQ(d.LabelPrzykladVisible->font().pointSize(), 9);
    EXPECT_EQ(d.LabelPrzykladVisible->font().family(), "DejaVu Sans");
    d.BitBtn2->click();
  });
  ASSERT_EQ(presenter_.shown.size(), 2u);
  EXPECT_EQ(presenter_.shown[0].Text, kFontQuestion);
  EXPECT_EQ(presenter_.shown[0].Caption, "Information");
  EXPECT_EQ(presenter_.shown[0].Icon, DialogIcon::Confirmation);
  EXPECT_EQ(w->NazwaCzcionki, "DejaVu Sans");
  EXPECT_EQ(w->RozmiarCzcionki, 13);

  QFont huge("DejaVu Sans");
  huge.setPointSize(20);
  chosenFont_ = huge;
  Open(*w, [&](Tkonfiguracja &d) {
    // The question is answered Yes because the queue is empty. A 20-point choice leaves the size
    // at 13, the top of the range.
    d.BitBtn3->click();
    d.BitBtn2->click();
  });
  EXPECT_EQ(w->RozmiarCzcionki, 13);
}

// The face the canvas draws a stored font name with.
QString DrawnFace(const std::string &name) { return QFontInfo(MakeQFont(TFontState{name, 9, 0, false})).family(); }

// Stored is the name written to the file; name labels the test case.
struct KeptFontCase {
  const char *name;
  const char *Stored;  // code page 1250
};

class KeptFontTest : public ConfigurationDialogTest, public ::testing::WithParamInterface<KeptFontCase> {};

// The font dialog opens on the resolved face at the stored size. Ok with that face unchanged keeps
// the stored name rather than replacing it with the resolved family.
TEST_P(KeptFontTest, TheFontDialogOpensOnTheDrawnFaceAndOkKeepsTheStoredName) {
  const KeptFontCase &c = GetParam();
  WriteSettings({{"NazwaCzcionki", Variant::FromText(c.Stored)}, {"RozmiarCzcionki", Variant::FromInt(10)}});
  auto w = Start();
  keepFont_ = true;
  Open(*w, [&](Tkonfiguracja &d) {
    d.BitBtn3->click();
    d.BitBtn2->click();
  });
  ASSERT_EQ(fontDialogs_, 1);
  EXPECT_EQ(fontOpenedOn_.family().toStdString(), DrawnFace(c.Stored).toStdString());
  EXPECT_EQ(fontOpenedOn_.pointSize(), 10);
  EXPECT_EQ(w->NazwaCzcionki, c.Stored);
  EXPECT_EQ(Saved("NazwaCzcionki").Text(), c.Stored);
  EXPECT_EQ(w->RozmiarCzcionki, 10);

  // Another size of the same face keeps the name too; another face replaces it.
  keepFont_ = false;
  // Same face at another size: the name is kept and only the size changes to 12.
  chosenFont_ = fontOpenedOn_;
  chosenFont_.setPointSize(12);
  Open(*w, [&](Tkonfiguracja &d) {
    d.BitBtn3->click();
    d.BitBtn2->click();
  });
  EXPECT_EQ(w->NazwaCzcionki, c.Stored);
  EXPECT_EQ(w->RozmiarCzcionki, 12);
  // Picks whichever DejaVu face differs from the drawn one, so this is a real change of face.
  chosenFont_ = QFont(DrawnFace(c.Stored) == "DejaVu Serif" ? "DejaVu Sans" : "DejaVu Serif");
  chosenFont_.setPointSize(11);
  Open(*w, [&](Tkonfiguracja &d) {
    d.BitBtn3->click();
    d.BitBtn2->click();
  });
  // A new face is stored as its resolved family converted to code page 1250.
  EXPECT_EQ(w->NazwaCzcionki, Utf8ToCp1250(QFontInfo(chosenFont_).family().toStdString()));
}

INSTANTIATE_TEST_SUITE_P(Names, KeptFontTest,
                         ::testing::Values(KeptFontCase{"CourierNew", "Courier New"},
                                           KeptFontCase{"ArialCE", "Arial CE"},
                                           KeptFontCase{"Tahoma", "Tahoma"},
                                           KeptFontCase{"Installed", "DejaVu Sans Mono"}),
                         test::ByName());

// Each press asks the question. Only Yes deletes the layout file, and the window then writes none
// when it closes.
TEST_F(ConfigurationDialogTest, RestoreDefaultLayoutDeletesTheLayoutFileOnYesOnly) {
  auto w = Start();
  ASSERT_TRUE(Exists("vxview.dat"));
  presenter_.answers = {drNo, drYes};
  Open(*w, [&](Tkonfiguracja &d) {
    d.BitBtn5->click();
    EXPECT_TRUE(Exists("vxview.dat"));
    d.BitBtn5->click();
    EXPECT_FALSE(Exists("vxview.dat"));
    d.BitBtn5->click();  // a missing file is no fault
    d.BitBtn1->click();
  });
  // All three presses asked, the last one even though the file was already gone.
  ASSERT_EQ(presenter_.shown.size(), 3u);
  EXPECT_EQ(presenter_.shown[0].Text, kLayoutQuestion);
  EXPECT_EQ(presenter_.shown[0].Caption, "Information");
  // This run's close writes no layout; the next start writes the empty file again.
  w->FormClose();
  EXPECT_FALSE(Exists("vxview.dat"));
  w.reset();
  auto next = Start();
  // A fresh start writes the layout file again, here the two bytes compared below.
  EXPECT_EQ(Bytes("vxview.dat"), (std::vector<uint8_t>{0, 0}));
}

// A folder in the file's place makes the save fail; Ok still applies the options to the window.
TEST_F(ConfigurationDialogTest, AnUnwritableSettingsFileKeepsTheOptionsAsTheUserSetThem) {
  auto w = Start();
  std::filesystem::create_directory(File("vxset.dat"));  // no file can replace a folder
  Open(*w, [&](Tkonfiguracja &d) {
    d.CheckBox5->setChecked(false);
    d.cbKonsolaWprowadzanie->setChecked(true);
    d.BitBtn2->click();
    // SettingsSaved reports whether Ok managed to write the file.
    EXPECT_FALSE(d.SettingsSaved);
  });
  EXPECT_FALSE(w->ZamieniajOperator);
  EXPECT_TRUE(w->KonsolaWejscie);
}

// Cancel reloads the settings file only while it holds the options in force: after an Ok that
// could not write it, Cancel keeps the options as the user set them and takes back only the theme
// tried in the dialog; once an Ok writes the file again, Cancel reloads it again.
TEST_F(ConfigurationDialogTest, CancelAfterAFailedSaveKeepsTheOptionsAsTheUserSetThem) {
  // Both runs must end with the same options in force. One reloads a file holding them, and the
  // other skips the reload because the file could not be written.
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "writable" : "a folder in the file's place");
    // remove_all also clears the folder left by the previous pass.
    std::filesystem::remove_all(File("vxset.dat"));
    if (!writable) std::filesystem::create_directory(File("vxset.dat"));
    auto w = Start();
    Open(*w, [&](Tkonfiguracja &d) {
      d.CheckBox3->setChecked(false);
      d.CheckBox5->setChecked(false);
      d.rbInterfejsAluminiowy->click();
      d.BitBtn2->click();
      EXPECT_EQ(d.SettingsSaved, writable);
    });
    ASSERT_FALSE(w->PodswietlajBloki);
    Open(*w, [&](Tkonfiguracja &d) {
      // The second dialog starts from the options in force, not from the file.
      EXPECT_FALSE(d.CheckBox3->isChecked());
      d.rbInterfejsVX10->click();
      EXPECT_EQ(CurrentThemeName(), "Default");
      d.BitBtn1->click();
    });
    EXPECT_FALSE(w->PodswietlajBloki);
    EXPECT_FALSE(w->ActionPodswietlaj->isChecked());
    EXPECT_FALSE(w->ZamieniajOperator);
    EXPECT_EQ(CurrentThemeName(), "Aluminum");

    // A file written again is what Cancel goes back to.
    std::filesystem::remove_all(File("vxset.dat"));
    Open(*w, [&](Tkonfiguracja &d) {
      d.BitBtn2->click();
      EXPECT_TRUE(d.SettingsSaved);
    });
    // Changed behind the dialog, then undone by the reload Cancel performs.
    w->ZamieniajOperator = true;
    Open(*w, [&](Tkonfiguracja &d) { d.BitBtn1->click(); });
    EXPECT_FALSE(w->ZamieniajOperator);
  }
}

// The View menu's "Highlight blocks" and its picture show the option in force after Ok, whether
// or not the settings file could be written.
TEST_F(ConfigurationDialogTest, TheHighlightActionAndItsPictureShowTheOptionInForceAfterOk) {
  // Every combination of a writable or unwritable file with the box ticked or unticked.
  const struct {
    bool Writable;
    bool Ticked;
  } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Writable ? "writable" : "unwritable") + (c.Ticked ? " ticked" : " unticked"));
    std::filesystem::remove_all(File("vxset.dat"));
    // The start reads the opposite state, so Ok has to change the action.
    WriteSettings({{"PodswietlajBloki", Variant::FromBool(!c.Ticked)}});
    auto w = Start();
    ASSERT_EQ(w->ActionPodswietlaj->isChecked(), !c.Ticked);
    if (!c.Writable) {
      // The folder replaces the file only after start, so the stored value is read but Ok cannot
      // write it.
      std::filesystem::remove(File("vxset.dat"));
      std::filesystem::create_directory(File("vxset.dat"));
    }
    Open(*w, [&](Tkonfiguracja &d) {
      d.CheckBox3->setChecked(c.Ticked);
      d.BitBtn2->click();
      EXPECT_EQ(d.SettingsSaved, c.Writable);
    });
    EXPECT_EQ(w->PodswietlajBloki, c.Ticked);
    EXPECT_EQ(w->ActionPodswietlaj->isChecked(), c.Ticked);
    // The picture index follows the option: 0 when ticked, 1 when not.
    EXPECT_EQ(w->HighlightImage(), c.Ticked ? 0 : 1);
  }
}

}  // namespace
}  // namespace quilo
