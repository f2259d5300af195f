#include "workbench/document/RecoveryCopies.h"

#include <filesystem>

#include "language/text/Cp1250.h"
#include "workbench/document/DocumentSnapshot.h"
#include "workbench/document/FileBytes.h"

namespace quilo {

namespace fs = std::filesystem;

std::string RecoveryCopyPath(const std::string &folder, const std::string &stem) {
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  for (int n = 1; n < 10000; ++n) {
    const std::string path = base + stem + ".recovered" + (n == 1 ? "" : "-" + std::to_string(n)) + ".alg";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return path;
  }
  return {};
}

std::vector<std::string> WriteRecoveryCopies(const TWorkbenchState &state, const std::string &fallbackFolder) {
  std::vector<std::string> written;
  TSnapshot empty;
  EncodeAlgorithm({}, state.VersionText, empty, nullptr);
  for (size_t i = 0; i < state.OtwartePliki.size(); ++i) {
    if (!state.DocumentIsModified(static_cast<int>(i) + 1)) continue;
    const TOtwartePliki &doc = state.OtwartePliki[i];
    TSnapshot bytes;
    if (static_cast<int32_t>(i + 1) == state.ActiveDocument) {
      if (!EncodeAlgorithm(state.Bloki, state.VersionText, bytes, nullptr)) continue;
    } else if (!doc.UndoStack.empty()) {
      bytes = doc.UndoStack.front();
    } else {
      continue;
    }
    std::string folder, stem;
    if (!doc.FullPath.empty()) {
      std::vector<uint8_t> onDisk;
      if (ReadFileBytes(doc.FullPath, onDisk) && onDisk == bytes) continue;
      const fs::path path(doc.FullPath);
      folder = path.parent_path().string();
      stem = path.stem().string();
    } else {
      if (bytes == empty) continue;
      folder = fallbackFolder;
      stem = Cp1250ToUtf8(doc.Name);
    }
    for (char &c : stem)
      if (c == '/' || static_cast<unsigned char>(c) < 32) c = '_';
    if (stem.empty() || stem == "." || stem == "..") stem = "document";
    const std::string path = RecoveryCopyPath(folder.empty() ? "." : folder, stem);
    if (!path.empty() && ReplaceFileBytes(path, bytes)) written.push_back(path);
  }
  return written;
}

}  // namespace quilo
