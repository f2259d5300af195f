/*
 * Exercises the host call layer against two loaded libraries: the framework-built test extension
 * and the hand-written raw one, which reports back exactly what it received. A call clears the
 * parameters, adds them one at a time, then executes the function, and the host reads the result
 * by the type name the library reports. The tests cover the text form of each value type, cuts at
 * buffer sizes, entry points a library lacks, independence from the C locale, and module ids that
 * go stale once released. The fixture's LoadedModule members load both libraries for every test
 * and release them when it is destroyed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestLibraries.h"
#include "language/ExtensionCalls.h"
#include "language/ExtensionModules.h"

namespace quilo {
namespace {

using testing::LoadedModule;
using testing::TestLibrary;

// Error text the host reports when a known type name comes with text that does not parse as that
// type, as the ResultIsReadByItsTypeName cases show.
const std::string kBlednyTyp = "B\xB3\xEA" "dny typ rezultatu!";
const std::string kBladTypu = "B\xB3\xB9" "d typu po stronie rozszerzenia!";
// The same bytes the test extension's "Polskie" function returns.
const std::string kPolskie = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1 \xA3\xA5\x8C\x8F\xAF";

// Sends the values to the hand-written library and returns what it received ("type=text;...").
std::string SentForms(uint32_t raw, const std::vector<Variant> &args) {
  DllWyczyscParametryFunkcji(raw);
  for (const Variant &a : args) DllDodajParametrFunkcji(raw, a);
  std::string error;
  Variant result;
  DllWykonajFunkcje(raw, "?", error, result);
  EXPECT_EQ(error, "");
  return result.Text();
}

// The result starts as "untouched", so a caller can tell a call that never set it from one that
// did.
Variant Call(uint32_t module, const std::string &name, const std::vector<Variant> &args, std::string &error) {
  DllWyczyscParametryFunkcji(module);
  for (const Variant &a : args) DllDodajParametrFunkcji(module, a);
  Variant result = Variant::FromText("untouched");
  DllWykonajFunkcje(module, name, error, result);
  return result;
}

class ExtensionCalls : public ::testing::Test {
 protected:
  // Loaded as members before SetUp runs, so a load failure shows up in SetUp together with the
  // host's reason.
  LoadedModule ext{"QuiloTestExt.so"};
  LoadedModule raw{"QuiloRawExt.so"};
  void SetUp() override {
    ASSERT_NE(ext.id(), 0u) << LastExtensionLoadError();
    ASSERT_NE(raw.id(), 0u) << LastExtensionLoadError();
  }
};

// Booleans cross as -1 and 0, reals use an upper-case E exponent, and a Variant holding nothing is
// not sent at all.
TEST_F(ExtensionCalls, ArgumentsAreSentWithTypeNameAndInterfaceForm) {
  struct Case {
    Variant value;
    std::string sent;
  } cases[] = {
      {Variant::FromReal(1.5), "real=1.5;"},
      {Variant::FromReal(0.1), "real=0.1;"},
      {Variant::FromReal(1e20), "real=1E20;"},
      {Variant::FromReal(1.5e-7), "real=1.5E-7;"},
      {Variant::FromBool(true), "boolean=-1;"},
      {Variant::FromBool(false), "boolean=0;"},
      {Variant::FromInt(7), "integer=7;"},
      {Variant::FromInt(INT32_MIN), "integer=-2147483648;"},
      {Variant::FromText("abc"), "string=abc;"},
      {Variant::FromText(""), "string=;"},
      {Variant(), ""},  // holds nothing: not sent
  };
  for (const Case &c : cases) EXPECT_EQ(SentForms(raw.id(), {c.value}), c.sent);
  // An empty Variant in the middle is dropped while the others keep their order.
  EXPECT_EQ(SentForms(raw.id(), {Variant::FromInt(1), Variant(), Variant::FromText("b")}), "integer=1;string=b;");
}

TEST_F(ExtensionCalls, PolishTextCrossesBothWays) {
  // The name's bytes come back unchanged, with no code-page conversion on the way.
  EXPECT_EQ(DllPobierzNazwe(ext.id()), "Pr\xF3" "bne \xB9\xEA\xB3\x9C\xBF\x9F\xE6\xF1");
  EXPECT_EQ(DllPobierzOpis(ext.id()), "Rozszerzenie testowe\r\nDruga linia");
  std::string error;
  EXPECT_TRUE(Call(ext.id(), "Polskie", {}, error).Identical(Variant::FromText(kPolskie)));
  Variant echoed = Call(ext.id(), "Echo", {Variant::FromText(kPolskie)}, error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(echoed.Identical(Variant::FromText(kPolskie)));
  EXPECT_EQ(SentForms(raw.id(), {Variant::FromText(kPolskie)}), "string=" + kPolskie + ";");
}

// The host cuts a text argument to its first 2048 characters before sending, so both libraries see
// only the cut text.
TEST_F(ExtensionCalls, LongArgumentIsCutTo2048Characters) {
  const std::string longText(3000, 'q');
  EXPECT_EQ(SentForms(raw.id(), {Variant::FromText(longText)}), "string=" + longText.substr(0, 2048) + ";");
  std::string error;
  Variant echoed = Call(ext.id(), "Echo", {Variant::FromText(longText)}, error);
  EXPECT_EQ(echoed.Text(), longText.substr(0, 2048));
}

TEST_F(ExtensionCalls, ResultIsReadByItsTypeName) {
  struct Case {
    std::string call;  // type|result|error for the hand-written library
    Variant expected;
    std::string error;
  } cases[] = {
      {"integer|42|", Variant::FromInt(42), ""},
      {"integer|-2147483648|", Variant::FromInt(INT32_MIN), ""},
      {"integer|2147483648|", Variant::FromText(""), kBlednyTyp},
      {"integer|2.5|", Variant::FromText(""), kBlednyTyp},
      {"string|2.5|", Variant::FromText("2.5"), ""},
      {"real|2.5|", Variant::FromReal(2.5), ""},
      {"real|1E20|", Variant::FromReal(1e20), ""},
      {"real|2,5|", Variant::FromText(""), kBlednyTyp},
      {"boolean|-1|", Variant::FromBool(true), ""},
      {"boolean|7|", Variant::FromBool(true), ""},
      {"boolean|0|", Variant::FromBool(false), ""},
      {"boolean|fAlSe|", Variant::FromBool(false), ""},
      {"boolean|TRUE|", Variant::FromBool(true), ""},
      {"boolean|abc|", Variant::FromText(""), kBlednyTyp},
      {"Integer|7|", Variant::FromText("7"), ""},  // type names compare exactly
      {"|x|", Variant::FromText("x"), ""},
      {"string|v|oops", Variant::FromText("v"), "oops"},
      {"integer|2.5|oops", Variant::FromText(""), kBlednyTyp},  // replaces the library's own error
  };
  // Error and result are preset to "stale" and -5, so each case proves the host overwrites both: a
  // failed parse leaves empty text, not -5. The cases also show that an int32 overflow is
  // rejected, that any non-zero integer or a "true"/"false" in any case reads as a boolean, and
  // that an unknown or empty type name yields the text unchanged.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.call);
    std::string error = "stale";
    Variant result = Variant::FromInt(-5);
    DllWykonajFunkcje(raw.id(), c.call, error, result);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(result.Identical(c.expected));
  }
}

TEST_F(ExtensionCalls, OutputWithoutTerminatingZeroIsReadUpToTheBuffer) {
  // The host keeps the last byte of each buffer for a terminating zero, so an unterminated fill
  // reads back as one character less than the buffer.
  EXPECT_EQ(DllPobierzNazwe(raw.id()), std::string(bsNazwa - 1, 'N'));
  EXPECT_EQ(DllPobierzOpis(raw.id()), std::string(bsOpis - 1, 'O'));
  std::string error;
  Variant result;
  DllWykonajFunkcje(raw.id(), "!", error, result);
  EXPECT_EQ(result.Text(), std::string(bsOpis - 1, 'R'));
  // "#" as both type and error makes the raw library fill both buffers without a zero. The error
  // reads back as bsNazwa - 1 characters, and the unterminated type name matches no type, so the
  // result stays text.
  DllWykonajFunkcje(raw.id(), "#|t|#", error, result);
  EXPECT_EQ(error, std::string(bsNazwa - 1, 'E'));
  EXPECT_TRUE(result.Identical(Variant::FromText("t")));  // a 127-character type name is no known type
}

// Each absent entry point yields an empty string or does nothing, and the program goes on.
TEST_F(ExtensionCalls, MissingEntryPointsDoNothing) {
  // The hand-written library has no function list, hooks or handle setters.
  EXPECT_EQ(DllPobierzPierwszaFunkcje(raw.id()), "");
  EXPECT_EQ(DllPobierzNastepnaFunkcje(raw.id()), "");
  EXPECT_EQ(DllPobierzOpisFunkcji(raw.id()), "");
  DllInicjujRozszerzenie(raw.id());
  DllZakonczRozszerzenie(raw.id());
  DllKompilujAlgorytm(raw.id());
  DllZakonczAlgorytm(raw.id());
  DllUstawUchwytAplikacji(raw.id(), 1);
  DllUstawUchwytOknaGlownego(raw.id(), 2);

  // Without PobierzTypRezultatu a call does not start and leaves the result alone.
  LoadedModule bare("QuiloBareExt.so");
  ASSERT_NE(bare.id(), 0u);
  std::string error = "stale";
  Variant result = Variant::FromInt(5);
  DllDodajParametrFunkcji(bare.id(), Variant::FromInt(1));
  DllWykonajFunkcje(bare.id(), "x", error, result);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(result.Identical(Variant::FromInt(5)));
  // ExtensionModuleSymbol finds an export that is not an entry point, by its name.
  auto count = reinterpret_cast<int (*)()>(ExtensionModuleSymbol(bare.id(), "BareCallCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(DllPobierzNazwe(bare.id()), "");

  // Module 0: a library that failed to load.
  DllWykonajFunkcje(0, "Echo", error, result);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(result.Identical(Variant::FromInt(5)));
  EXPECT_EQ(DllPobierzNazwe(0), "");
}

// Real numbers cross as "1.5" even where the C library would write "1,5".
TEST_F(ExtensionCalls, RealsIgnoreACommaDecimalLocale) {
  // Saves the global locale and restores it on every way out, including GTEST_SKIP and a failed
  // ASSERT.
  struct Restore {
    std::string saved = std::setlocale(LC_ALL, nullptr);
    ~Restore() { std::setlocale(LC_ALL, saved.c_str()); }
  } restore;
  const char *comma = nullptr;
  // The first locale name that setlocale accepts is used.
  for (const char *name : {"pl_PL.UTF-8", "pl_PL.utf8", "de_DE.UTF-8", "de_DE.utf8"})
    if (std::setlocale(LC_ALL, name)) {
      comma = name;
      break;
    }
  if (!comma) GTEST_SKIP() << "no comma-decimal locale installed (scripts/setup.sh generates pl_PL.UTF-8)";
  // Checks that the decimal point really is a comma, since otherwise the test would prove nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  // Covers both directions: reals sent as arguments, reals added inside the extension, and results
  // read back.
  EXPECT_EQ(SentForms(raw.id(), {Variant::FromReal(1.5)}), "real=1.5;");
  std::string error;
  Variant sum = Call(ext.id(), "Suma", {Variant::FromReal(1.5), Variant::FromInt(1)}, error);
  EXPECT_TRUE(sum.Identical(Variant::FromReal(2.5)));
  Variant echoed = Call(ext.id(), "Echo", {Variant::FromReal(1.5)}, error);
  EXPECT_TRUE(echoed.Identical(Variant::FromReal(1.5)));
  Variant read;
  DllWykonajFunkcje(raw.id(), "real|1.5|", error, read);
  EXPECT_TRUE(read.Identical(Variant::FromReal(1.5)));
}

// A module id's low 16 bits name a slot that is reused after release, while the rest of the id
// changes, so an old id can never reach a newer load.
TEST(ExtensionModules, ReleasedModuleGoesStaleAndReloadStartsAfresh) {
  const int before = LoadedExtensionModuleCount();
  uint32_t first = LoadExtensionModule(TestLibrary("QuiloTestExt.so"));
  ASSERT_NE(first, 0u);
  EXPECT_EQ(LoadedExtensionModuleCount(), before + 1);
  std::string error;
  EXPECT_TRUE(Call(first, "Licznik", {}, error).Identical(Variant::FromInt(1)));
  EXPECT_TRUE(Call(first, "Licznik", {}, error).Identical(Variant::FromInt(2)));
  ReleaseExtensionModule(first);
  EXPECT_FALSE(IsExtensionModuleLoaded(first));
  EXPECT_EQ(LoadedExtensionModuleCount(), before);

  // The old id, kept elsewhere, now behaves like a library without entry points.
  Variant kept = Variant::FromText("kept");
  // A stale id leaves the result untouched, just as a library without entry points would.
  DllWykonajFunkcje(first, "Licznik", error, kept);
  EXPECT_TRUE(kept.Identical(Variant::FromText("kept")));
  EXPECT_EQ(DllPobierzNazwe(first), "");
  ReleaseExtensionModule(first);  // twice is harmless

  uint32_t second = LoadExtensionModule(TestLibrary("QuiloTestExt.so"));
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(second & 0xFFFF, first & 0xFFFF);  // same slot, next generation
  EXPECT_FALSE(IsExtensionModuleLoaded(first));
  // The library was really unloaded: its counter starts again.
  EXPECT_TRUE(Call(second, "Licznik", {}, error).Identical(Variant::FromInt(1)));
  ReleaseExtensionModule(second);
}

TEST(ExtensionModules, LoadFailureGivesIdZeroAndAReason) {
  EXPECT_EQ(LoadExtensionModule("/nonexistent/Nothing.so"), 0u);
  EXPECT_FALSE(LastExtensionLoadError().empty());
  // Both id 0 and an id that was never issued give a null entry point instead of failing.
  EXPECT_EQ(ExtensionModuleEntry(0, ExtensionEntry::PobierzNazwe), nullptr);
  EXPECT_EQ(ExtensionModuleEntry(0x12345678, ExtensionEntry::PobierzNazwe), nullptr);
}

}  // namespace
}  // namespace quilo
