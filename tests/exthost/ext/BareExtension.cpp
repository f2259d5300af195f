// A library that lacks PobierzTypRezultatu, so a call through the host must not even start.
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int gCalls = 0;
}

EXPORT void WykonajFunkcje(const char *, char *result) {
  ++gCalls;
  std::strcpy(result, "1");
}
EXPORT void PobierzOpisBledu(char *error) { std::strcpy(error, "nie powinno"); }
EXPORT int BareCallCount(void) { return gCalls; }
