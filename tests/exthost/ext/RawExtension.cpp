// A hand-written library without the framework: it leaves out most entry points, forgets
// terminating zeros and reports whatever type name and error it is told to.
#include <cstdint>
#include <cstring>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::string gParams;
std::string gType;
std::string gError;
int gCalls = 0;
}  // namespace

// Fills the whole buffer of 520 bytes, no zero.
EXPORT void PobierzNazwe(char *name) { std::memset(name, 'N', 520); }
// Fills the whole buffer of 4104 bytes, no zero.
EXPORT void PobierzOpis(char *description) { std::memset(description, 'O', 4104); }

EXPORT void WyczyscParametryFunkcji(void) { gParams.clear(); }

EXPORT void DodajParametrFunkcji(const char *value, const char *typeName) {
  gParams += std::string(typeName) + "=" + value + ";";
}

// The name is "type|result|error"; "?" reports the parameters received; "!" fills the whole
// result buffer without a zero.
EXPORT void WykonajFunkcje(const char *name, char *result) {
  ++gCalls;
  std::string n = name;
  if (n == "?") {
    gType = "string";
    gError.clear();
    std::strcpy(result, gParams.substr(0, 4000).c_str());
    return;
  }
  if (n == "!") {
    gType = "string";
    gError.clear();
    std::memset(result, 'R', 4104);
    return;
  }
  size_t a = n.find('|'), b = n.find('|', a == std::string::npos ? n.size() : a + 1);
  gType = n.substr(0, a);
  std::string value = a == std::string::npos ? "" : n.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
  gError = b == std::string::npos ? "" : n.substr(b + 1);
  std::strcpy(result, value.c_str());
}

EXPORT void PobierzTypRezultatu(char *typeName) {
  if (gType == "#") {
    std::memset(typeName, 'T', 128);  // no zero
    return;
  }
  std::strcpy(typeName, gType.c_str());
}

EXPORT void PobierzOpisBledu(char *error) {
  if (gError == "#") {
    std::memset(error, 'E', 520);  // no zero
    return;
  }
  std::strcpy(error, gError.c_str());
}

// Not an entry point: lets the tests see how often WykonajFunkcje ran.
EXPORT int RawCallCount(void) { return gCalls; }
