// The library-side framework, seen through the entry points of an extension built with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestLibraries.h"
#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"

namespace quilo {
namespace {

using testing::LoadedModule;

class Framework : public ::testing::Test {
 protected:
  LoadedModule ext{"QuiloTestExt.so"};

  void SetUp() override { ASSERT_NE(ext.id(), 0u) << LastExtensionLoadError(); }

  template <class F>
  F Raw(const char *name) {
    auto f = reinterpret_cast<F>(ExtensionModuleSymbol(ext.id(), name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }

  // Calls a function of the extension the way Quilo does; returns "type:text" and the error.
  std::string Run(const std::string &name, std::string *error = nullptr) {
    char result[bsOpis], type[bsTypRezultatu], err[bsNazwa];
    Raw<VXExecuteProc>("WykonajFunkcje")(name.c_str(), result);
    Raw<VXTextOutProc>("PobierzTypRezultatu")(type);
    Raw<VXTextOutProc>("PobierzOpisBledu")(err);
    if (error) *error = err;
    return std::string(type) + ":" + result;
  }

  void Params(const std::vector<std::pair<std::string, std::string>> &params) {
    Raw<VXVoidProc>("WyczyscParametryFunkcji")();
    for (auto &[value, type] : params) Raw<VXAddParameterProc>("DodajParametrFunkcji")(value.c_str(), type.c_str());
  }

  std::string Text(const char *entry) {
    char buf[bsOpis];
    Raw<VXTextOutProc>(entry)(buf);
    return buf;
  }
};

TEST_F(Framework, FunctionListCursor) {
  // Fresh library: nothing before the first name.
  EXPECT_EQ(Text("PobierzOpisFunkcji"), "");
  EXPECT_EQ(Text("PobierzNastepnaFunkcje"), "");

  EXPECT_EQ(Text("PobierzPierwszaFunkcje"), "Echo");
  EXPECT_EQ(Text("PobierzOpisFunkcji"), "Zwraca pierwszy parametr");
  std::vector<std::string> names{"Echo"};
  for (std::string n; !(n = Text("PobierzNastepnaFunkcje")).empty();) names.push_back(n);
  EXPECT_EQ(names.size(), 12u);
  EXPECT_EQ(names.back(), "Dziennik");
  EXPECT_EQ(Text("PobierzNastepnaFunkcje"), "");
  EXPECT_EQ(Text("PobierzOpisFunkcji"), "Wywo\xB3" "ane haki");  // still the last one

  // A walk stopped early, then a new one starts from the top.
  EXPECT_EQ(Text("PobierzPierwszaFunkcje"), "Echo");
  EXPECT_EQ(Text("PobierzNastepnaFunkcje"), "Typy");
  EXPECT_EQ(Text("PobierzPierwszaFunkcje"), "Echo");
  EXPECT_EQ(DllPobierzPierwszaFunkcje(ext.id()), "Echo");
  EXPECT_EQ(DllPobierzNastepnaFunkcje(ext.id()), "Typy");
  EXPECT_EQ(DllPobierzOpisFunkcji(ext.id()), "Rodzaje i teksty parametr\xF3w");
}

TEST_F(Framework, VersionAndHandles) {
  EXPECT_EQ(Text("PobierzWersje"), "1.2.0.0");
  Raw<VXHandleProc>("UstawUchwytAplikacji")(0);
  Raw<VXHandleProc>("UstawUchwytOknaGlownego")(0x3A00007u);
  EXPECT_EQ(Run("Uchwyty"), "string:0,60817415");
}

TEST_F(Framework, ParametersAreConvertedByExactTypeName) {
  struct Case {
    std::string value, type, stored;
  } cases[] = {
      {"42", "integer", "integer:42;"},
      {"2.5", "integer", "string:;"},   // does not convert: the empty text
      {"2.5", "Integer", "string:2.5;"},  // unknown type name: the text itself
      {"99999999999", "integer", "string:;"},
      {"1.5", "real", "real:1.5;"},
      {"1E20", "real", "real:1E20;"},
      {"1,5", "real", "string:;"},
      {"-1", "boolean", "boolean:-1;"},
      {"0", "boolean", "boolean:0;"},
      {"7", "boolean", "boolean:-1;"},
      {"tRuE", "boolean", "boolean:-1;"},
      {"abc", "boolean", "string:;"},
      {"x y", "string", "string:x y;"},
      {"x", "", "string:x;"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value + " as " + c.type);
    Params({{c.value, c.type}});
    EXPECT_EQ(Run("Typy"), "string:" + c.stored);
  }
  Params({{"1", "integer"}, {"b", "string"}});
  EXPECT_EQ(Run("Typy"), "string:integer:1;string:b;");
  Params({});
  EXPECT_EQ(Run("Typy"), "string:");
}

TEST_F(Framework, ResultsAndErrors) {
  std::string error;
  // Nothing set yet: empty type name, empty text.
  EXPECT_EQ(Run("Pusty", &error), ":");
  EXPECT_EQ(error, "");

  EXPECT_EQ(Run("Licznik"), "integer:1");
  EXPECT_EQ(Run("Pusty"), "integer:1");        // keeps the previous result
  EXPECT_EQ(Run("NieMaTakiej", &error), "integer:1");  // unknown name: no error either
  EXPECT_EQ(error, "");

  Params({{"0.1", "real"}});
  EXPECT_EQ(Run("Suma"), "real:0.1");
  Params({{"-1", "boolean"}});
  EXPECT_EQ(Run("Echo"), "boolean:-1");
  Params({{"3000", "integer"}});
  EXPECT_EQ(Run("Dlugi"), "string:" + std::string(2048, 'x'));

  EXPECT_EQ(Run("Null", &error), ":");
  EXPECT_EQ(error, "B\xB3\xB9" "d typu po stronie rozszerzenia!");
  Run("Pusty", &error);  // the null result stays, and so does the error
  EXPECT_EQ(error, "B\xB3\xB9" "d typu po stronie rozszerzenia!");
  Run("Licznik");

  Params({{"Z\xB3y parametr", "string"}});
  Run("Blad", &error);
  EXPECT_EQ(error, "Z\xB3y parametr");
  Params({{std::string(600, 'e'), "string"}});
  Run("Blad", &error);
  EXPECT_EQ(error, std::string(255, 'e'));

  // An exception from the dispatcher stays inside the library and becomes the error text.
  Run("Rzuc", &error);
  EXPECT_EQ(error, "Awaria");
  Run("Licznik", &error);  // the next call starts without an error
  EXPECT_EQ(error, "");
}

TEST_F(Framework, HooksReachTheExtension) {
  Raw<VXVoidProc>("InicjujRozszerzenie")();
  Raw<VXVoidProc>("KompilujAlgorytm")();
  Raw<VXVoidProc>("ZakonczAlgorytm")();
  EXPECT_EQ(Run("Dziennik"), "string:IKA");
}

}  // namespace
}  // namespace quilo
