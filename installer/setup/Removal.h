// The removal mode: deletes the settings values, document types and menu entries of the
// installation, then the files its list names and the folders it made, when empty.
#pragma once

namespace quilo {

void RunUninstall();

}  // namespace quilo
