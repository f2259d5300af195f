/*
 * Quilo extension library interface (C ABI).
 *
 * An extension is a shared library ("*.so" in the "Extensions" folder beside Quilo) that exports
 * the seventeen entry points below by name, with default visibility, everything else hidden.
 * Every entry point may be left out; Quilo then skips that step.
 *
 * Texts are zero-terminated 8-bit strings in code page 1250; neither side converts them.
 * Output buffers belong to Quilo and have the fixed sizes below; the library gets no size, so it
 * must never write more than the limit named for that text (the sizes leave room for the zero).
 *
 * Values cross as text plus a type name:
 *   "integer"  decimal 32-bit signed integer
 *   "real"     general format, 15 significant digits, "." as decimal separator, whatever the
 *              locale (0.5, 1E20, 1.5E-7)
 *   "boolean"  "-1" true, "0" false; read: "0" false, any other whole number true, "True"/"False"
 *              in any letter case
 *   "string"   the text itself
 *   ""         any other value, the text itself
 *
 * Orders Quilo keeps:
 *   start:    load; UstawUchwytAplikacji(0); UstawUchwytOknaGlownego(X11 window id or 0);
 *             InicjujRozszerzenie
 *   info:     PobierzNazwe, PobierzOpis, the function list -- also on a library never started
 *   list:     PobierzPierwszaFunkcje, then PobierzNastepnaFunkcje until the empty text,
 *             PobierzOpisFunkcji right after a name when wanted; a walk may stop early
 *   compile:  KompilujAlgorytm once per compilation that calls the library
 *   call:     WyczyscParametryFunkcji; DodajParametrFunkcji per argument, left to right (an empty
 *             argument is not sent); WykonajFunkcje; PobierzTypRezultatu; PobierzOpisBledu
 *   clear:    ZakonczAlgorytm
 *   end:      ZakonczRozszerzenie, then the library is released
 * All calls come from Quilo's user-interface thread, one at a time. No exception may leave an
 * entry point; a failure inside a call becomes its error text.
 */
#ifndef QUILO_VX_EXTENSION_H
#define QUILO_VX_EXTENSION_H

#include <stdint.h>

#if defined(__GNUC__)
#define VX_EXPORT __attribute__((visibility("default")))
#else
#define VX_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Buffer sizes of Quilo (bytes, zero included) and most characters a text may have. */
enum {
  bsNazwa = 520,        /* PobierzNazwe, PobierzOpisBledu, PobierzPierwszaFunkcje, PobierzNastepnaFunkcje */
  bsOpis = 4104,        /* PobierzOpis, result of WykonajFunkcje */
  bsOpisFunkcji = 1032, /* PobierzOpisFunkcji */
  bsTypRezultatu = 128, /* PobierzTypRezultatu */
  mlWartosc = 2048,     /* an argument text Quilo sends, a result text a library writes */
  mlOpis = 512,         /* an error text or a function description a library writes */
  mlNazwaFunkcji = 255  /* a function name */
};

#define VX_TYPE_INTEGER "integer"
#define VX_TYPE_REAL "real"
#define VX_TYPE_BOOLEAN "boolean"
#define VX_TYPE_STRING "string"

VX_EXPORT void PobierzNazwe(char *name);
VX_EXPORT void PobierzOpis(char *description);
VX_EXPORT void PobierzWersje(char *version);
VX_EXPORT void InicjujRozszerzenie(void);
VX_EXPORT void ZakonczRozszerzenie(void);
VX_EXPORT void KompilujAlgorytm(void);
VX_EXPORT void ZakonczAlgorytm(void);
VX_EXPORT void WyczyscParametryFunkcji(void);
VX_EXPORT void DodajParametrFunkcji(const char *value, const char *typeName);
VX_EXPORT void WykonajFunkcje(const char *name, char *result);
VX_EXPORT void PobierzOpisBledu(char *error);
VX_EXPORT void PobierzTypRezultatu(char *typeName);
VX_EXPORT void PobierzPierwszaFunkcje(char *name);
VX_EXPORT void PobierzNastepnaFunkcje(char *name);
VX_EXPORT void PobierzOpisFunkcji(char *description);
VX_EXPORT void UstawUchwytAplikacji(uint32_t handle);
VX_EXPORT void UstawUchwytOknaGlownego(uint32_t handle);

/* Pointer types for a host that binds the entry points by name. */
typedef void (*VXTextOutProc)(char *text);
typedef void (*VXVoidProc)(void);
typedef void (*VXAddParameterProc)(const char *value, const char *typeName);
typedef void (*VXExecuteProc)(const char *name, char *result);
typedef void (*VXHandleProc)(uint32_t handle);

#ifdef __cplusplus
}
#endif

#endif
