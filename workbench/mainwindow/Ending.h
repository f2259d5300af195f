// What the ways of ending without the user's Quit share: where recovery copies go when they
// cannot go beside their documents, and how they are told.
#pragma once

#include <string>
#include <vector>

#include "workbench/document/RecoveryCopies.h"

namespace quilo {

// The kept copies' folder in the user's state folder; empty when there is no such folder.
std::string RecoveryFallbackFolder();

// The copies written (with the documents they were made from) and the documents that got none.
void SplitRecoveryCopies(const std::vector<TRecoveryCopy> &copies, std::vector<TOfferedCopy> &written,
                         std::vector<std::string> &missed);

// The text of the "Recovery copies" message (code page 1250): each copy with the document it was
// made from, the first few of many, then how many more are in which folder.
std::string RecoveryCopiesText(const std::vector<TOfferedCopy> &written, const std::vector<std::string> &missed);

// The start's notice that no copies can be kept, naming the folder and why (code page 1250).
std::string UnusableStateText(const std::string &folder, const std::string &reason);

}  // namespace quilo
