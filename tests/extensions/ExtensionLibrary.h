// A real extension library loaded with dlopen and driven only through its seventeen entry points,
// inside one offscreen QApplication, plus helpers to answer the save dialogs the windows open.
#pragma once

#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "abi/VXExtension.h"
#include "language/text/Cp1250.h"
#include "tests/support/OffscreenApplication.h"

namespace quilo::test {

// Offscreen, on one screen of 1280 x 1024 (a common desk, narrower than the chart window's
// designed place and width need).
inline void EnsureExtensionTestApp() {
  if (QCoreApplication::instance()) return;
  const char *platform = std::getenv("QT_QPA_PLATFORM");
  std::string config;
  if (!platform || std::string(platform) == "offscreen") {
    config = (std::filesystem::temp_directory_path() / ("quilo-screen-" + std::to_string(getpid()) + ".json")).string();
    std::ofstream(config) << R"({"screens": [{"name": "Desk", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                             R"( "logicalDpi": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  }
  test::EnsureOffscreenApplication("extensions_tests");
  if (!config.empty()) std::filesystem::remove(config);
}

inline std::string ShippedLibrary(const char *file) { return std::string(QUILO_BIN_DIR) + "/Extensions/" + file; }

// One argument: its text and type name as the host sends them.
struct Arg {
  std::string value, type;
};
inline Arg Int(int v) { return {std::to_string(v), "integer"}; }
inline Arg Real(const char *text) { return {text, "real"}; }
inline Arg Text(const std::string &utf8) { return {Utf8ToCp1250(utf8), "string"}; }
inline Arg Bool(bool v) { return {v ? "-1" : "0", "boolean"}; }

struct Outcome {
  std::string result, type, error;  // error in UTF-8
};

class ExtensionLibrary {
 public:
  explicit ExtensionLibrary(const std::string &path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
  }
  ~ExtensionLibrary() { Unload(); }
  ExtensionLibrary(const ExtensionLibrary &) = delete;
  ExtensionLibrary &operator=(const ExtensionLibrary &) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  void Unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }

  template <typename F>
  F Entry(const char *name) const {
    void *p = handle_ ? dlsym(handle_, name) : nullptr;
    if (!p) ADD_FAILURE() << "entry point missing: " << name;
    return reinterpret_cast<F>(p);
  }

  // The start order of the host.
  void Start() {
    Entry<VXHandleProc>("UstawUchwytAplikacji")(0);
    Entry<VXHandleProc>("UstawUchwytOknaGlownego")(0);
    Hook("InicjujRozszerzenie");
  }
  void Hook(const char *name) { Entry<VXVoidProc>(name)(); }

  std::string Text(const char *entry, size_t size) const {
    std::vector<char> buffer(size + 64, '\x7F');
    Entry<VXTextOutProc>(entry)(buffer.data());
    EXPECT_EQ(buffer[size + 1], '\x7F') << entry << " wrote past its buffer";
    return Cp1250ToUtf8(buffer.data());
  }

  // name, description pairs in list order (UTF-8).
  std::vector<std::pair<std::string, std::string>> Functions() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::string n = Text("PobierzPierwszaFunkcje", bsNazwa); !n.empty(); n = Text("PobierzNastepnaFunkcje", bsNazwa))
      out.emplace_back(n, Text("PobierzOpisFunkcji", bsOpisFunkcji));
    return out;
  }

  Outcome Call(const char *function, const std::vector<Arg> &args = {}) {
    Entry<VXVoidProc>("WyczyscParametryFunkcji")();
    auto add = Entry<VXAddParameterProc>("DodajParametrFunkcji");
    for (const Arg &a : args) add(a.value.c_str(), a.type.c_str());
    std::vector<char> result(bsOpis, 0), type(bsTypRezultatu, 0), error(bsNazwa, 0);
    Entry<VXExecuteProc>("WykonajFunkcje")(function, result.data());
    Entry<VXTextOutProc>("PobierzTypRezultatu")(type.data());
    Entry<VXTextOutProc>("PobierzOpisBledu")(error.data());
    return {Cp1250ToUtf8(result.data()), type.data(), Cp1250ToUtf8(error.data())};
  }
  std::string Error(const char *function, const std::vector<Arg> &args = {}) { return Call(function, args).error; }

 private:
  void *handle_ = nullptr;
};

// Top-level widgets with this object name that are not being deleted.
inline std::vector<QWidget *> TopLevels(const char *objectName) {
  std::vector<QWidget *> out;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(objectName)) out.push_back(w);
  return out;
}

// Answers the next save dialog: picks the filter (1-based) and the file name, then accepts; an
// empty name cancels it.
inline void AnswerSaveDialog(const QString &fileName, int filterIndex = 1) {
  QTimer::singleShot(0, [fileName, filterIndex] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no save dialog is open";
      return;
    }
    EXPECT_EQ(dialog->objectName(), QStringLiteral("SaveDialog"));
    if (fileName.isEmpty()) {
      dialog->reject();
      return;
    }
    const QStringList filters = dialog->nameFilters();
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog->selectNameFilter(filters[filterIndex - 1]);
    dialog->selectFile(fileName);
    static_cast<QDialog *>(dialog)->accept();  // public in QDialog, the file dialog's own runs
  });
}

}  // namespace quilo::test
