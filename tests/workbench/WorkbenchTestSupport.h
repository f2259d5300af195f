// Shared set-up of the Qt workbench tests: one offscreen QApplication with a pinned font DPI,
// a temporary program folder and a private registry location per test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/ProgramFolder.h"

namespace quilo::test {

inline QApplication &EnsureApplication() {
  static int argc = 1;
  static char name[] = "workbench_tests";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
  }
  return *qApp;
}

// A fresh folder that stands for the program folder and holds the registry of the test.
class ProgramFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("quilo-wb-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    SetProgramFolder(dir_.string());
    SetRegistryFolder(dir_ / "registry");
  }
  void TearDown() override {
    SetProgramFolder("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static void SetRegistryFolder(const std::filesystem::path &folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
  }

  std::string File(const std::string &name) const { return (dir_ / name).string(); }
  bool Exists(const std::string &name) const { return std::filesystem::exists(dir_ / name); }
  std::vector<uint8_t> Bytes(const std::string &name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteBytes(const std::string &name, const std::vector<uint8_t> &bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::filesystem::path dir_;
};

}  // namespace quilo::test
