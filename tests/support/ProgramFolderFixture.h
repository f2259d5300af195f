// A fresh folder per test that stands for the program folder and holds the test's registry,
// for the Qt tests; MakeApplication makes the test program's one offscreen application.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <memory>

#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "tests/support/TempFolder.h"

namespace quilo::test {

template <QApplication &(*MakeApplication)()>
class ProgramFolderFixtureOf : public ::testing::Test {
 protected:
  // Members of the tests (servers, sockets, widgets) need the application before they are made.
  ProgramFolderFixtureOf() { MakeApplication(); }
  void SetUp() override {
    folder_ = std::make_unique<TempFolder>("quilo-wb");
    dir_ = folder_->Path();
    SetProgramFolder(dir_.string());
    // Recovery copies that find no other place go here, never into the user's own state folder.
    SetUserStateFolder((dir_ / "state").string());
    SetRegistryFolder(dir_ / "registry");
  }
  void TearDown() override {
    SetProgramFolder("");
    SetUserStateFolder("");
    folder_.reset();
  }

  static void SetRegistryFolder(const std::filesystem::path &folder) {
    // The program opens its store by name; tests that look into it use Qt's own path.
    ::quilo::SetRegistryFolder(QString::fromStdString(folder.string()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
  }

  std::string File(const std::string &name) const { return folder_->File(name); }
  bool Exists(const std::string &name) const { return folder_->Exists(name); }
  std::string Text(const std::string &name) const { return folder_->Text(name); }
  std::vector<uint8_t> Bytes(const std::string &name) const { return folder_->Bytes(name); }
  void Write(const std::string &name, const std::string &text) const { folder_->Write(name, text); }
  void WriteBytes(const std::string &name, const std::vector<uint8_t> &bytes) const {
    folder_->WriteBytes(name, bytes);
  }

  std::filesystem::path dir_;

 private:
  std::unique_ptr<TempFolder> folder_;
};

}  // namespace quilo::test
