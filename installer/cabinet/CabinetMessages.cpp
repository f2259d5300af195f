/*
 * Turns error codes into message texts: FDI and FCI codes index fixed English tables, anything
 * outside a table gives a generic text, and OS error codes get the system's text under a heading
 * line.
 */
#include "installer/cabinet/CabinetMessages.h"

#include <cstdio>
#include <cstring>

namespace quilo {

std::string FdiErrorText(int code) {
  static const char *const texts[] = {
      "No error",
      "Cabinet not found",
      "Cabinet file does not have the correct format",
      "Cabinet file has an unknown version number",
      "Cabinet file is corrupt",
      "Could not allocate enough memory",
      "Unknown compression type in a cabinet folder",
      "Failure decompressing data from a cabinet file",
      "Failure writing to target file",
      "Cabinets in a set do not have the same RESERVE sizes",
      "Cabinet returned on fdintNEXT_CABINET is incorrect",
      "FDI aborted",
  };
  // Code 11 gives "FDI aborted"; 12 or -1 fall back to "FDI error".
  if (code < 0 || code >= int(std::size(texts))) return "FDI error";
  return texts[code];
}

std::string FciErrorText(int code) {
  static const char *const texts[] = {
      "No error",
      "Failure opening file to be stored in cabinet",
      "Failure reading file to be stored in cabinet",
      "Out of memory in FCI",
      "Could not create a temporary file",
      "Unknown compression type",
      "Could not create cabinet file",
      "Client requested abort",
      "Failure compressing data",
  };
  if (code < 0 || code >= int(std::size(texts))) return "FCI error";
  return texts[code];
}

std::string SystemErrorText(int code) {
  char buffer[256];
  // The GNU variant may return a static text instead of filling the buffer.
  const char *text = strerror_r(code, buffer, sizeof buffer);
  // A null text yields an empty string instead of undefined behaviour.
  return text ? text : "";
}

std::string OsErrorMessage(int code) {
  char head[64];
  // Code 2 gives "System Error.  Code: 2." and CR LF, then the system's text for 2.
  std::snprintf(head, sizeof head, "System Error.  Code: %d.\r\n", code);
  return head + SystemErrorText(code);
}

}  // namespace quilo
