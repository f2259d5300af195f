// What the ways of ending without the user's Quit share: where recovery copies go when they
// cannot go beside their documents, and how they are told.
#pragma once

#include <string>
#include <vector>

#include "workbench/document/RecoveryCopies.h"

namespace quilo {

// The kept copies' folder in the user's state folder; empty when there is no such folder.
std::string RecoveryFallbackFolder();

// The copies written (their paths) and the documents that got none.
void SplitRecoveryCopies(const std::vector<TRecoveryCopy> &copies, std::vector<std::string> &written,
                         std::vector<std::string> &missed);

// The text of the "Recovery copies" message (code page 1250).
std::string RecoveryCopiesText(const std::vector<std::string> &written, const std::vector<std::string> &missed);

}  // namespace quilo
