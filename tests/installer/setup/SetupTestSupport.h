// The installer's tests: one offscreen QApplication, a fresh $HOME with its XDG folders for each
// test, and modal dialogs answered by a script instead of a user.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "installer/setup/MessageBox.h"
#include "installer/setup/ModalRunner.h"
#include "installer/setup/SetupForms.h"
#include "installer/setup/SetupStore.h"
#include "tests/support/OffscreenApplication.h"

namespace quilo::test {

namespace fs = std::filesystem;

inline void EnsureSetupTestApp() { test::EnsureOffscreenApplication("installer_setup_tests"); }

inline std::string ReadText(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void WriteText(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// What a dialog showed.
struct TShownDialog {
  QString name;
  QString title;
  QString text;
};

// Answers the modal dialogs: each objectName has a queue of actions; an action drives the shown
// dialog (clicks its buttons). Information dialogs without an action are answered with their
// button; any other dialog without one fails the test.
class ScriptedDialogs {
 public:
  using Action = std::function<void(QDialog &)>;
  ScriptedDialogs() {
    SetModalRunner([this](QDialog &dialog) { return Run(dialog); });
  }
  ~ScriptedDialogs() { SetModalRunner({}); }

  void On(const QString &name, Action action) { actions_[name].push_back(std::move(action)); }
  std::vector<TShownDialog> shown;

  int Count(const QString &name) const {
    int n = 0;
    for (const TShownDialog &s : shown) n += s.name == name;
    return n;
  }
  std::vector<QString> Texts(const QString &name) const {
    std::vector<QString> texts;
    for (const TShownDialog &s : shown)
      if (s.name == name) texts.push_back(s.text);
    return texts;
  }

 private:
  int Run(QDialog &dialog) {
    QString text;
    if (auto *box = qobject_cast<QMessageBox *>(&dialog)) text = box->text();
    if (auto *my = qobject_cast<TMy *>(&dialog)) text = my->WrappedText();
    shown.push_back({dialog.objectName(), dialog.windowTitle(), text});
    dialog.show();
    auto &queue = actions_[dialog.objectName()];
    if (queue.empty()) {
      if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
        box->button(QMessageBox::Ok)->click();
        return dialog.result();
      }
      ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString() << " \""
                    << dialog.windowTitle().toStdString() << "\"";
      dialog.done(mrCancel);
      return mrCancel;
    }
    Action action = std::move(queue.front());
    queue.pop_front();
    action(dialog);
    const int result = dialog.result();
    dialog.hide();
    return result;
  }

  std::map<QString, std::deque<Action>> actions_;
};

// A fresh $HOME (with XDG_CONFIG_HOME and XDG_DATA_HOME inside it) for each test.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureSetupTestApp();
    root_ = fs::temp_directory_path() /
            ("quilo-setup-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code ec;
    fs::remove_all(root_, ec);
    home_ = root_ / "home";
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
    ResetApplicationTerminated();
  }
  void TearDown() override {
    DestroyForms();
    ResetApplicationTerminated();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  QString Setting(const QString &key) const {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    return settings.value(key).toString();
  }
  bool HasSetting(const QString &key) const {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    return settings.contains(key);
  }

  fs::path root_;
  fs::path home_;
};

}  // namespace quilo::test
