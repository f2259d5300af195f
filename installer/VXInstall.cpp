// VXInstall: the installer that carries the whole program as a cabinet appended to its own file.
// Copied to the install folder as "Uninstall", the same program removes what it installed.
//   VXInstall --extract FOLDER   unpacks the payload into FOLDER
#include <cstdio>
#include <filesystem>
#include <string>

#include "installer/cabinet/CabinetReader.h"
#include "installer/payload/Payload.h"

namespace {

using namespace quilo;

// The removal mode is chosen by the program's own file name.
bool IsUninstaller(const std::string &executable) {
  std::string name = std::filesystem::path(executable).filename().string();
  for (char &c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name == "UNINSTALL";
}

int Extract(const std::string &executable, const std::string &folder) {
  const std::filesystem::path target = std::filesystem::absolute(folder);
  std::error_code ec;
  std::filesystem::create_directories(target, ec);
  const std::string cab = (target / "vx.cab").string();
  std::string error;
  if (!WritePayload(executable, cab, &error)) {
    std::fprintf(stderr, "Instalation file not found!\n%s\n", error.c_str());
    return 1;
  }
  int result = 0;
  try {
    TSTCabReader reader;
    reader.ExecutableNames = {"Quilo", "Uninstall"};
    FDICABINETINFO info;
    reader.IsCabinet(cab, info);
    reader.ExtractFiles(cab, target.string(), false);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "Installation is not completely. Please try install again.\n%s\n", e.what());
    result = 1;
  }
  std::filesystem::remove(cab, ec);
  return result;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string self = OwnExecutable();
  if (argc == 3 && std::string(argv[1]) == "--extract") return Extract(self, argv[2]);
  std::fprintf(stderr, "%s: the %s wizard is not part of this build; use --extract FOLDER\n", argv[0],
               IsUninstaller(self) ? "removal" : "installation");
  return 2;
}
