// Copies of documents with unsaved changes, written when the program must end without asking.
#pragma once

#include <string>
#include <vector>

#include "workbench/document/WorkbenchState.h"

namespace quilo {

// Writes every open document whose content differs from its file (or that was never saved and
// is not empty) to a new file: beside its own file, or in fallbackFolder when it has none.
// Never writes over an existing file. Returns the paths written (file-system bytes).
std::vector<std::string> WriteRecoveryCopies(const TWorkbenchState &state, const std::string &fallbackFolder);

// "<folder>/<stem>.recovered.alg", or with "-2", "-3"... before ".alg" when that name is taken.
std::string RecoveryCopyPath(const std::string &folder, const std::string &stem);

}  // namespace quilo
