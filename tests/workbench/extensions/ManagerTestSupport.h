// A program folder with an "Extensions" folder of test libraries, a probe log the libraries write
// ("A load", "A start", "A end", "A unload", ...) and scripted answers to the message dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextEdit>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "language/PlugInEntry.h"
#include "language/text/Cp1250.h"
#include "tests/workbench/FakePresenter.h"
#include "tests/workbench/QuietMainWindow.h"
#include "tests/workbench/WorkbenchTestSupport.h"
#include "workbench/mainwindow/Startup.h"
#include "workbench/services/MessageDialogs.h"
#include "workbench/services/ModalRunner.h"

namespace quilo::test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The libraries that crash (or hang) while they load, name themselves, start or finish.
inline std::string FaultyLibrary(const std::string &file) {
  return std::string(QUILO_FAULTY_EXTENSIONS_DIR) + "/" + file;
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer catches the fault itself and ends the checking program with status 1.
inline const std::string kCrashedWhileRead = "it ended the checking program without an answer (exit status 1)";
#else
inline const std::string kCrashedWhileRead = "it crashed the checking program (Segmentation fault)";
#endif

// Records every dialog and answers with the next scripted result (Ok, or No to a question, when
// the script is empty).
// Answers "No" to a question and "Ok" to a notice once the scripted answers are used up.
class ScriptedPresenter : public test::FakePresenter {
 public:
  ScriptedPresenter() {
    fallback = [](const MessageDialogRequest &r) { return r.Buttons.size() > 1 ? drNo : drOk; };
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const MessageDialogRequest &r : shown) out.push_back(r.Caption + "|" + Cp1250ToUtf8(r.Text));
    return out;
  }
};

class ExtensionFolderFixture : public ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    log_ = File("probe.log");
    ::setenv("QUILO_PROBE_LOG", log_.c_str(), 1);
    fs::create_directories(File("Extensions"));
    previous_ = SetDialogPresenter(&presenter);
  }
  void TearDown() override {
    SetDialogPresenter(previous_);
    ::unsetenv("QUILO_PROBE_LOG");
    ProgramFolderFixture::TearDown();
  }

  static std::string TestLibrary(const std::string &file) {
    return std::string(QUILO_MANAGER_TEST_EXTENSIONS_DIR) + "/" + file;
  }
  // Copies a test library into the "Extensions" folder (under another name when given).
  void Install(const std::string &library, const std::string &as = std::string()) const {
    fs::copy_file(TestLibrary(library), File("Extensions/" + (as.empty() ? library : as)),
                  fs::copy_options::overwrite_existing);
  }
  // The list file with one record per (file, enabled).
  void WriteList(const std::vector<std::pair<std::string, bool>> &records) const {
    std::vector<uint8_t> bytes;
    for (const auto &[file, enabled] : records) {
      TPlugInEntry e;
      e.FileName.Assign(file);
      e.Name.Assign(file + " name");
      e.Enabled = enabled ? 1 : 0;
      unsigned char raw[kPlugInEntrySize];
      PlugInEntryToBytes(e, raw);
      bytes.insert(bytes.end(), raw, raw + kPlugInEntrySize);
    }
    WriteBytes("vxdllin.dat", bytes);
  }
  std::vector<TPlugInEntry> ReadList() const {
    const std::vector<uint8_t> bytes = Bytes("vxdllin.dat");
    std::vector<TPlugInEntry> out;
    for (size_t at = 0; at + kPlugInEntrySize <= bytes.size(); at += kPlugInEntrySize)
      out.push_back(PlugInEntryFromBytes(bytes.data() + at));
    return out;
  }
  // "file:enabled" for each record of the list file.
  std::vector<std::string> ListRecords() const {
    std::vector<std::string> out;
    for (const TPlugInEntry &e : ReadList()) out.push_back(e.FileName.Text() + (e.Enabled ? ":on" : ":off"));
    return out;
  }

  // The probe log since the last call.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    std::ofstream(log_, std::ios::trunc).close();
    return lines;
  }

  // Each paragraph of a text view as "text", with "[b]" when bold and "#rrggbb" of its colour.
  static std::vector<std::string> Paragraphs(const QTextEdit *view) {
    std::vector<std::string> out;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
      QTextCharFormat f = b.charFormat();
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        f = it.fragment().charFormat();
        break;
      }
      std::string s = b.text().toStdString();
      if (!b.text().isEmpty()) {
        s += f.fontWeight() >= QFont::Bold ? " [b]" : "";
        s += " " + f.foreground().color().name().toStdString();
      }
      out.push_back(s);
    }
    return out;
  }

  ScriptedPresenter presenter;
  std::string log_;

 private:
  DialogPresenter *previous_ = nullptr;
};

// The whole main window with its tool windows, made once a test's SetUp has readied the program
// folder; the dialogs it runs (the manager, the generator) answer through `answer`, rejected while
// none is set.
class MainWindowFixture : public ExtensionFolderFixture {
 protected:
  void OpenMainWindow() {
    CommandLineArguments() = {};
    SetReleaseFileMode(false);
    w = MakeMainWindow(true);
    previousRunner_ = SetModalRunner([this](QDialog &d) { return answer ? answer(d) : int(QDialog::Rejected); });
  }
  // The Options menu's entry of the manager.
  QAction *ManagerMenuEntry() const {
    for (QAction *a : w->mmOpcje->actions())
      if (a->objectName() == "mmOpcjeMenagerRozszerzen") return a;
    return nullptr;
  }
  void TearDown() override {
    SetModalRunner(previousRunner_);
    if (w) w->FormDestroy();
    w.reset();
    main = nullptr;
    ExtensionFolderFixture::TearDown();
  }

  std::unique_ptr<QuietMain> w;
  std::function<int(QDialog &)> answer;

 private:
  TModalRunner previousRunner_;
};

}  // namespace quilo::test
