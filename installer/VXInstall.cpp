// VXInstall: the installer that carries the whole program as a cabinet appended to its own file.
// Copied to the install folder as "Uninstall", the same program removes what it installed.
//   VXInstall --extract FOLDER   unpacks the payload into FOLDER without the wizard
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "installer/cabinet/CabinetReader.h"
#include "installer/payload/Payload.h"
#include "installer/setup/SetupForms.h"
#include "tools/ToolArguments.h"

namespace {

using namespace quilo;

int Extract(const std::string &executable, const std::string &folder) {
  const std::filesystem::path target = std::filesystem::absolute(folder);
  std::error_code ec;
  std::filesystem::create_directories(target, ec);
  const std::string cab = (target / "vx.cab").string();
  std::string error;
  TPayload payload;
  if (!FindPayload(executable, payload, &error)) {
    std::fprintf(stderr, "Instalation file not found!\n%s\n", error.c_str());
    return 1;
  }
  int result = 0;
  try {
    if (!WritePayload(executable, payload, cab, &error)) throw std::runtime_error(error);
    TSTCabReader reader;
    reader.ExecutableNames = {"Quilo", "quilo-extension-check", "Uninstall"};
    FDICABINETINFO info;
    reader.IsCabinet(cab, info);
    reader.ExtractFiles(cab, target.string(), false);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "Installation is not completely. Please try install again.\n%s\n", e.what());
    result = 1;
  }
  ::unlink(cab.c_str());
  return result;
}

}  // namespace

int main(int argc, char **argv) {
  // Beyond a file size limit a write then fails with "File too large", which is reported, instead
  // of ending the installer without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string self = OwnExecutable();
  if (argc >= 2 && std::string(argv[1]) == "--extract") {
    // The folder is the only argument after it.
    if (!ToolArgumentsFit(argc - 1, argv + 1, argc == 3, "VXInstall", "--extract FOLDER")) return 2;
    return Extract(self, argv[2]);
  }
  QApplication application(argc, argv);
  return RunSetup(QFile::decodeName(QByteArray::fromStdString(self)));
}
