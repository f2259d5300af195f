// libFuzzer harness: the reader of "vxdllin.dat" on any bytes, in a program folder whose
// "Extensions" holds files that must never reach the loader: text, a bare ELF header, a
// library cut short, a folder and a FIFO. Records may name them ("A.so" ... "E.so").
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "exthost/ExtensionList.h"
#include "language/ExtensionModules.h"

namespace {

std::filesystem::path g_dir;

void Put(const std::filesystem::path &p, const std::string &bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char pattern[] = "/tmp/quilo-fuzz-extensions-XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  g_dir = pattern;
  const auto ext = g_dir / "Extensions";
  std::filesystem::create_directory(ext);
  Put(ext / "A.so", "not a library at all");
  // An ELF header of this machine whose program headers lie past the end of the file.
  std::string header(64, '\0');
  header.replace(0, 4, "\x7f" "ELF");
  header[4] = 2;    // 64-bit
  header[5] = 1;    // little-endian
  header[6] = 1;    // version
  header[16] = 3;   // shared object
  header[18] = 62;  // x86-64
  header[32] = char(0x40);  // program headers at 64
  header[54] = 56;          // of 56 bytes
  header[56] = 4;           // four of them
  Put(ext / "B.so", header);
  // The same header with one loadable segment that reaches past the end of the file.
  std::string cut = header;
  cut[56] = 1;
  std::string ph(56, '\0');
  ph[0] = 1;               // PT_LOAD
  ph[32] = char(0x10);     // p_filesz 0x100000
  ph[34] = char(0x10);
  Put(ext / "C.so", cut + ph);
  std::filesystem::create_directory(ext / "D.so");
  ::mkfifo((ext / "E.so").c_str(), 0600);
  std::atexit([] { std::filesystem::remove_all(g_dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace quilo;
  ExtensionHost host(g_dir);
  host.LoadExtensionRecords({data, size});
  for (const TPlugInEntry &e : host.ExtensionList)
    if (e.Handle != 0) std::abort();  // none of these files may load
  host.UnloadExtensions();
  return 0;
}
