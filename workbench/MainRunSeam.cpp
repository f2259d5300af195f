// Seam of the run controller: replaced by its own file when the run controller is built.
#include "workbench/MainWindow.h"

namespace quilo {

namespace {
// The compiler's two options, kept here until the compiler holds them.
bool dynamicArrays = true;
bool caseSensitive = true;
}  // namespace

void Tmain::CreateRunController() {}
bool Tmain::DynamiczneTablice() const { return dynamicArrays; }
void Tmain::SetDynamiczneTablice(bool value) { dynamicArrays = value; }
bool Tmain::WielkoscLiter() const { return caseSensitive; }
void Tmain::SetWielkoscLiter(bool value) { caseSensitive = value; }

}  // namespace quilo
