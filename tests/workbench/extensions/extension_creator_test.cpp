// The "New extension creator" window with the kit beside the program: its fields, the file-name
// rule, the destination and every message; and the window opened from the main window.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <iterator>
#include <memory>

#include "exthost/ExtensionProject.h"
#include "tests/workbench/extensions/ManagerTestSupport.h"
#include "workbench/extensions/ExtensionCreator.h"
#include "workbench/extensions/ExtensionManager.h"

namespace quilo::test {
namespace {

// Reads the whole file as raw bytes, so the \r\n line ends and single-byte characters of the
// generated files compare exactly; a missing file gives an empty string.
std::string ReadText(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a fresh generator window over a program folder that holds its own copy of the
// kit, so generation finds its templates beside the program.
class ExtensionCreatorTest : public ExtensionFolderFixture {
 protected:
  void SetUp() override {
    ExtensionFolderFixture::SetUp();
    fs::create_directories(File("Creator/Extensions"));
    // The kit is copied recursively from the build folder, so a test that deletes a kit file
    // changes only this copy.
    fs::copy(fs::path(QUILO_BIN_DIR) / kExtensionKitFolder, File(kExtensionKitFolder), fs::copy_options::recursive);
    creator = std::make_unique<TPlugInKreator>();
  }
  void TearDown() override {
    // The window is destroyed first, while the program folder and the scripted presenter it was
    // built with are still in place.
    creator.reset();
    ExtensionFolderFixture::TearDown();
  }
  // The generated definitions file of a project folder under the program folder, or an empty
  // string when the project was not written.
  std::string Definitions(const std::string &folder) const { return ReadText(fs::path(File(folder)) / "FunctionDefinitions.cpp"); }

  std::unique_ptr<TPlugInKreator> creator;
};

TEST_F(ExtensionCreatorTest, WindowHasItsFieldsAndTexts) {
  TPlugInKreator &c = *creator;
  // Constructing the window points the global PlugInKreator at it, and destroying it at the end of
  // this test sets the global back to null.
  EXPECT_EQ(PlugInKreator, &c);
  EXPECT_EQ(c.windowTitle(), "New extension creator");
  EXPECT_EQ(c.size(), QSize(636, 377));
  const struct {
    const char *name, *text;
  } texts[] = {
      {"Label2", "Extension file name"},
      {"edNazwaPliku", "NewExtension.so"},
      {"Label6",
       "The extension file name should reflect the functionality the \nextension represents. The name needs to meet "
       "\nall operating system requirements"},
      {"Label1", "Full extension name"},
      {"edNazwaRozszerzenia", "Extension name"},
      {"Label7", "Full extension name should reflect\nthe functionality of this extension"},
      {"Label3", "Short extension description"},
      {"Label8",
       "The description should contain a short information about \nextensions(for what it is meant to be used) the "
       "description \nshould contain information about the authors"},
      {"Label4", "Programming language"},
      {"RadioButton2", "Visual Studio C#"},
      {"RadioButton3", "Visual Studio C++"},
      {"RadioButton4", "Visual Studio VB"},
      {"Label5", "Directory in which an extension project is to be created"},
      {"edKatalog", ""},
      {"BitBtn3", "Select..."},
      {"BitBtn2", "Cancel"},
      {"BitBtn1", "&Generate"},
  };
  // Each control is found by object name, and its text is read through the generic "text"
  // property, which covers labels, line edits, radio buttons and push buttons alike.
  for (const auto &t : texts) {
    QWidget *w = c.findChild<QWidget *>(t.name);
    ASSERT_NE(w, nullptr) << t.name;
    EXPECT_EQ(w->property("text").toString().toStdString(), t.text) << t.name;
  }
  EXPECT_EQ(c.edOpisRozszerzenia->toPlainText(), "Information\n...\n\nAuthor\n...");
  EXPECT_TRUE(c.rbDelphi70->isChecked());
  EXPECT_TRUE(c.rbDelphi70->isEnabled());
  // Only the first language choice is checked and enabled; the other three stay disabled.
  for (QRadioButton *r : {c.RadioButton2, c.RadioButton3, c.RadioButton4}) EXPECT_FALSE(r->isEnabled());
  EXPECT_TRUE(c.BitBtn1->isDefault());
  EXPECT_EQ(c.edKatalog->geometry(), QRect(16, 296, 537, 22));
  creator.reset();
  EXPECT_EQ(PlugInKreator, nullptr);
}

TEST_F(ExtensionCreatorTest, FileNameRuleProjectLineAndTexts) {
  TPlugInKreator &c = *creator;
  c.edNazwaPliku->setText("MyExt");
  c.edNazwaRozszerzenia->setText("Moje \"rozszerzenie\" \\ ąę");
  c.edOpisRozszerzenia->setPlainText("A\nB");
  c.edKatalog->setText(QString::fromStdString(File("out/new/project")));  // made with its parents
  // GenerateExtensionProject is called directly, so only its bool result is checked and the
  // window's closing path is left out.
  ASSERT_TRUE(c.GenerateExtensionProject());
  // A name without the suffix gets ".so" appended ("MyExt" becomes "MyExt.so"), and the field
  // shows the new text.
  EXPECT_EQ(c.edNazwaPliku->text(), "MyExt.so");
  EXPECT_EQ(presenter.Texts(), (Lines{"Information|An extension library project has been generated correctly."}));
  const std::string project = ReadText(File("out/new/project/CMakeLists.txt"));
  EXPECT_NE(project.find("set(EXTENSION_LIBRARY \"MyExt\")\r\n"), std::string::npos) << project;
  const std::string definitions = Definitions("out/new/project");
  // Quotes and backslashes are expected escaped for a C string literal, and the two non-ASCII
  // letters are expected as exactly the two bytes given.
  EXPECT_NE(definitions.find("NazwaRozszerzenia = \"Moje \\\"rozszerzenie\\\" \\\\ \xB9\xEA\";\r\n"), std::string::npos)
      << definitions;
  // The newline in the plain-text description is written as the escape \r\n inside the literal.
  EXPECT_NE(definitions.find("OpisRozszerzenie = \"A\\r\\nB\";"), std::string::npos) << definitions;
  EXPECT_TRUE(fs::exists(File("out/new/project/FunkcjePomocniczeRozszerzen/extensions/framework/VXExtension.cpp")));

  // A suffix already present in any case is kept, not doubled: "a.b.SO" stays as typed, and the
  // library name is the file name without its last suffix, here "a.b".
  c.edNazwaPliku->setText("a.b.SO");
  ASSERT_TRUE(c.GenerateExtensionProject());
  EXPECT_EQ(c.edNazwaPliku->text(), "a.b.SO");
  EXPECT_NE(ReadText(File("out/new/project/CMakeLists.txt")).find("set(EXTENSION_LIBRARY \"a.b\")"), std::string::npos);
}

// File names whose project the kit cannot build (a CMake list separator, a make pattern or rule
// mark, a path, a backslash, a variable reference) or whose library the list could not show are
// refused with the reason, before anything is written; the window stays open.
TEST_F(ExtensionCreatorTest, NamesTheKitCannotBuildAreRefused) {
  TPlugInKreator &c = *creator;
  c.edKatalog->setText(QString::fromStdString(File("project")));
  const std::string onlySome =
      "The extension file name may hold only letters, digits, blanks and the characters !#&'()+,-.=@[]^_{}~.";
  // 252 characters plus the appended ".so" make 255, one more than the 254 allowed.
  const std::string tooLong(252, 'n');
  std::string e127;  // 130 characters, but two bytes each for the file system
  // 127 two-byte characters plus ".so" give 130 characters, which pass the length rule, but 127 ×
  // 2 + 3 = 257 bytes, which exceeds 255.
  for (int i = 0; i < 127; ++i) e127 += "é";
  const struct {
    std::string typed, shown, message;
  } cases[] = {
      {"", ".so", "Enter the extension file name!"},
      {"   .so", "   .so", "Enter the extension file name!"},
      {"semi;colon", "semi;colon.so", onlySome},
      {"a%b", "a%b.so", onlySome},
      {"rule:mark.so", "rule:mark.so", onlySome},
      {"pipe|d", "pipe|d.so", onlySome},
      {"sub/folder", "sub/folder.so", onlySome},
      {"back\\slash", "back\\slash.so", onlySome},
      {"$(HOME)", "$(HOME).so", onlySome},
      {"tab\tbed", "tab\tbed.so", onlySome},
      {"中文", "中文.so", "The extension file name holds characters that code page 1250 cannot write."},
      {tooLong, tooLong + ".so", "The extension file name is longer than 254 characters."},
      {e127, e127 + ".so", "The extension file name takes 257 bytes in the file system, which allows at most 255."},
  };
  // Each case clicks Generate, so the whole window path runs: the check, the notice, and the
  // window's result, which stays 0 while the window is open.
  for (const auto &t : cases) {
    // The record is cleared for each case so each is compared with its own single notice.
    presenter.shown.clear();
    c.edNazwaPliku->setText(QString::fromStdString(t.typed));
    c.BitBtn1->click();
    EXPECT_EQ(c.result(), 0) << t.typed << ": stays open";
    // The shown name proves that ".so" is appended before the check, even to an empty or blank
    // name.
    EXPECT_EQ(c.edNazwaPliku->text().toStdString(), t.shown);
    EXPECT_EQ(presenter.Texts(), (Lines{"Information|" + t.message})) << t.typed;
    // The "project" folder must not exist, so each refusal comes before the destination is
    // created.
    EXPECT_FALSE(fs::exists(File("project"))) << t.typed << ": nothing written";
  }
  // Every character allowed at once (the kit's build test builds such a name).
  presenter.shown.clear();
  // Blanks, every allowed punctuation mark and letters that code page 1250 can write, all in one
  // name.
  c.edNazwaPliku->setText(QString::fromUtf8("My Kit !#&'()+,-.=@[]^_{}~ Łódź"));
  EXPECT_TRUE(c.GenerateExtensionProject());
  EXPECT_EQ(presenter.Texts(), (Lines{"Information|An extension library project has been generated correctly."}));
  EXPECT_NE(ReadText(File("project/CMakeLists.txt")).find("set(EXTENSION_LIBRARY \"My Kit !#&'()+,-.=@[]^_{}~ Łódź\")"),
            std::string::npos);
}

// A folder in which CMake cannot build the project is refused with the reason, before anything
// is written; brackets in pairs and "$" are taken.
TEST_F(ExtensionCreatorTest, FoldersCMakeCannotBuildInAreRefused) {
  TPlugInKreator &c = *creator;
  // Each path breaks the rule in a different way: an unpaired bracket, a $( and a ${ reference, a
  // pipe, and a folder name with parentheses and a hash.
  for (const char *folder : {"out/a[b", "out/$(HOME)", "out/a|b", "out/Projects (C#)/MyExt", "out/${HOME}"}) {
    presenter.shown.clear();
    c.edKatalog->setText(QString::fromStdString(File(folder)));
    c.BitBtn1->click();
    EXPECT_EQ(c.result(), 0) << folder << ": stays open";
    ASSERT_EQ(presenter.shown.size(), 1u) << folder;
    EXPECT_NE(presenter.Texts()[0].find("cannot be built with CMake"), std::string::npos) << presenter.Texts()[0];
    // The refusal comes before "out" is made, even though every folder needs it as a parent.
    EXPECT_FALSE(fs::exists(File("out"))) << folder << ": nothing written";
  }
  presenter.shown.clear();
  // Brackets in a pair and "$" followed by letters or by nothing are accepted, so this path is
  // written.
  c.edKatalog->setText(QString::fromStdString(File("out/[1] $HOME $")));
  EXPECT_TRUE(c.GenerateExtensionProject());
  EXPECT_EQ(presenter.Texts(), (Lines{"Information|An extension library project has been generated correctly."}));
  EXPECT_TRUE(fs::exists(fs::path(File("out/[1] $HOME $")) / "CMakeLists.txt"));
}

// A link standing in the target folder where the project writes a file is refused before anything
// is written; the file it points to stays as it was.
TEST_F(ExtensionCreatorTest, ALinkInTheTargetFolderIsRefusedAndItsFileKept) {
  TPlugInKreator &c = *creator;
  WriteBytes("victim.txt", {'m', 'i', 'n', 'e'});
  fs::create_directories(File("project"));
  // The link stands where CMakeLists.txt would be written and points at a file outside the
  // project.
  fs::create_symlink(File("victim.txt"), File("project/CMakeLists.txt"));
  c.edKatalog->setText(QString::fromStdString(File("project")));
  c.BitBtn1->click();
  EXPECT_EQ(c.result(), 0) << "stays open";
  EXPECT_EQ(presenter.Texts(),
            (Lines{"Information|The destination directory holds a symbolic link in the place of \"CMakeLists.txt\". The "
                   "generator writes its files new and never through a link. Choose another directory."}));
  // The link's target keeps its content, so nothing was written through the link.
  EXPECT_EQ(ReadText(File("victim.txt")), "mine");
  EXPECT_TRUE(fs::is_symlink(File("project/CMakeLists.txt")));
  EXPECT_FALSE(fs::exists(File("project/FunctionDefinitions.cpp"))) << "nothing written";
}

TEST_F(ExtensionCreatorTest, GenerateClosesTheWindowOnlyWhenTheProjectWasWritten) {
  TPlugInKreator &c = *creator;
  // A folder made only of blanks counts as no folder.
  c.edKatalog->setText("   ");
  c.BitBtn1->click();
  EXPECT_EQ(c.result(), 0) << "stays open";
  EXPECT_EQ(presenter.Texts(), (Lines{"Information|Enter the destination directory!"}));
  // The name field keeps its default, which already ends in ".so".
  EXPECT_EQ(c.edNazwaPliku->text(), "NewExtension.so");

  presenter.shown.clear();
  c.edKatalog->setText(QString::fromStdString(File("project")));
  c.BitBtn1->click();
  // Only a written project makes Generate accept and close the window.
  EXPECT_EQ(c.result(), QDialog::Accepted);
  EXPECT_EQ(presenter.Texts(), (Lines{"Information|An extension library project has been generated correctly."}));
  // The untouched defaults reach the definitions: the name field as it is, and the description
  // with its newlines turned into \r\n escapes.
  EXPECT_NE(Definitions("project").find("\"Extension name\""), std::string::npos);
  EXPECT_NE(Definitions("project").find("\"Information\\r\\n...\\r\\n\\r\\nAuthor\\r\\n...\""), std::string::npos);
}

TEST_F(ExtensionCreatorTest, MissingKitAndUnwritableFolderAreTold) {
  TPlugInKreator &c = *creator;
  c.edKatalog->setText(QString::fromStdString(File("project")));
  // The kit loses its definitions template, so generation must stop before it creates the target
  // folder.
  fs::remove(fs::path(File(kExtensionKitFolder)) / "FunctionDefinitions.cpp");
  EXPECT_FALSE(c.GenerateExtensionProject());
  EXPECT_FALSE(fs::exists(File("project"))) << "nothing written";

  // The template is put back so the next call gets as far as the folder step.
  fs::copy_file(fs::path(QUILO_BIN_DIR) / kExtensionKitFolder / "FunctionDefinitions.cpp",
                fs::path(File(kExtensionKitFolder)) / "FunctionDefinitions.cpp");
  // A plain file named "plain" makes "plain/project" impossible to create.
  WriteBytes("plain", {'x'});
  c.edKatalog->setText(QString::fromStdString(File("plain/project")));
  EXPECT_FALSE(c.GenerateExtensionProject());
  // The record was never cleared, so it holds the template notice from the first call followed by
  // the general failure notice from the second.
  EXPECT_EQ(presenter.Texts(),
            (Lines{"Information|File with DLL template missing. Project generation is not possible.",
                   "Information|Due to an error, an extension library project has not been generated!"}));
}

TEST_F(ExtensionCreatorTest, SelectPutsTheChosenFolderInAndCancellingEmptiesIt) {
  TPlugInKreator &c = *creator;
  // ChooseDirectory replaces the folder dialog; the path it returns goes into the field unchanged.
  c.ChooseDirectory = [] { return QString("/chosen/folder"); };
  c.BitBtn3->click();
  EXPECT_EQ(c.edKatalog->text(), "/chosen/folder");
  // An empty result, as from a cancelled dialog, empties the field instead of keeping the old
  // path.
  c.ChooseDirectory = [] { return QString(); };
  c.BitBtn3->click();
  EXPECT_EQ(c.edKatalog->text(), "");
}

TEST_F(ExtensionCreatorTest, CancelClosesWithoutWriting) {
  TPlugInKreator &c = *creator;
  c.edKatalog->setText(QString::fromStdString(File("project")));
  // Cancel rejects the window without any check, so neither a folder nor a notice appears.
  c.BitBtn2->click();
  EXPECT_EQ(c.result(), QDialog::Rejected);
  EXPECT_FALSE(fs::exists(File("project")));
  EXPECT_TRUE(presenter.shown.empty());
}

// The generator opened as a user opens it, from the extension manager of the Options menu: a
// folder the kit cannot be built in and a link in the target folder are refused there.
class CreatorInMainWindowTest : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    fs::create_directories(File("Creator/Extensions"));
    // The kit is set up as in the generator fixture, before OpenMainWindow builds the window over
    // the prepared folder.
    fs::copy(fs::path(QUILO_BIN_DIR) / kExtensionKitFolder, File(kExtensionKitFolder), fs::copy_options::recursive);
    // The file a planted link points at; it must keep its content in every case.
    WriteBytes("victim.txt", {'m', 'i', 'n', 'e'});
    OpenMainWindow();
  }
};

TEST_F(CreatorInMainWindowTest, FoldersTheKitCannotBuildInAndLinksAreRefused) {
  // Only the start of each message is compared, through rfind at position 0, so the text after it
  // may vary.
  const std::string cmake = "Information|An extension project cannot be built with CMake in a directory whose path holds";
  const std::string link = "Information|The destination directory holds a symbolic link in the place of \"CMakeLists.txt\".";
  const struct {
    const char *folder;
    bool planted;
    std::string shown;
  } cases[] = {
      {"Projects (C#)/MyExt", false, cmake},
      {"#1", false, cmake},
      {"project", true, link},
  };
  // The manager is opened the way a user opens it, through the Options menu action found by its
  // object name.
  QAction *manager = ManagerMenuEntry();
  ASSERT_NE(manager, nullptr);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.folder);
    presenter.shown.clear();
    // Only the link case plants a link, inside a folder created for it.
    if (c.planted) {
      fs::create_directories(File(c.folder));
      fs::create_symlink(File("victim.txt"), fs::path(File(c.folder)) / "CMakeLists.txt");
    }
    // Starts at -1 so that a run in which the generator never opens fails the check after the
    // trigger.
    int generated = -1;
    // The modal runner calls this for every dialog. It first gets the manager, whose button opens
    // the generator as a nested modal dialog, which comes back here; the manager is then
    // cancelled.
    answer = [&](QDialog &d) {
      if (auto *m = qobject_cast<TPlugInMGR *>(&d)) {
        m->btnNoweRozszerzenie->click();
        m->btnAnuluj->click();
        return m->result();
      }
      auto *creator = qobject_cast<TPlugInKreator *>(&d);
      if (!creator) return int(QDialog::Rejected);
      creator->edKatalog->setText(QString::fromStdString(File(c.folder)));
      creator->BitBtn1->click();
      // The generator's result right after Generate and before Cancel closes it; 0 means it
      // refused and stayed open.
      generated = creator->result();
      // Cancel lets the nested modal call return, so the manager can go on to its own Cancel.
      creator->BitBtn2->click();
      return creator->result();
    };
    manager->trigger();
    EXPECT_EQ(generated, 0) << "the generator stays open";
    // Exactly one notice, the refusal, with nothing from the manager itself.
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.Texts()[0].rfind(c.shown, 0), 0u) << presenter.Texts()[0];
    EXPECT_EQ(ReadText(File("victim.txt")), "mine");
    EXPECT_FALSE(fs::exists(fs::path(File(c.folder)) / "FunctionDefinitions.cpp")) << "nothing written";
  }
}

}  // namespace
}  // namespace quilo::test
