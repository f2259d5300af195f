/*
 * Reads an algorithm file and prints one line per block: its index, kind, place, size, links,
 * flags, the three colours in hex, the quoted font name, the font size and the quoted code, all as
 * UTF-8. A refused file puts its reason on the error stream; that case and a failed output both
 * return 3.
 */
#include <cstdio>

#include "language/text/Cp1250.h"
#include "tools/quilo-run/RunnerCommands.h"
#include "workbench/document/AlgDocument.h"

namespace quilo::runner {
namespace {

// Escapes CR, LF, backslash and quote in the CP1250 bytes before converting, so each block stays
// on one output line: a CR LF b becomes "a\r\nb".
std::string Quoted(const std::string &cp1250) {
  std::string s = "\"";
  for (char c : cp1250) {
    switch (c) {
      case '\r': s += "\\r"; break;
      case '\n': s += "\\n"; break;
      case '\\': s += "\\\\"; break;
      case '"': s += "\\\""; break;
      default: s += c;
    }
  }
  s += '"';
  return Cp1250ToUtf8(s);
}

std::string Hex(TColor c) {
  char buf[16];
  // Eight upper-case digits, zero-padded, so every colour has the same width.
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

int PrintDump(const std::string &path, std::ostream &out, std::ostream &err) {
  TBlockArray blocks;
  std::string refusal;
  // Only the refusal matters here; the conversion notice of an old version is not an error.
  const bool ok = ReadAlgorithmFile(path, blocks, TLegacyStyleSettings{},
                                    [&](const std::string &caption, const std::string &text) {
                                      // Only a notice with this caption counts as a refusal; a
                                      // later one replaces an earlier one.
                                      if (caption == kAlgFormatCaption) refusal = text;
                                    });
  if (!ok) {
    err << Cp1250ToUtf8(refusal) << '\n';
    return 3;
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const Tobj &b = blocks[i];
    out << i << ' ' << b.Kind << ' ' << b.X << ' ' << b.Y << ' ' << b.Width << ' ' << b.Height << ' ' << b.Link1
        << ' ' << b.Link2 << ' ' << unsigned(b.NoYes) << ' ' << Hex(b.Styl.KolorWypelnienia) << ' '
        << Hex(b.Styl.KolorObrysu) << ' ' << Hex(b.Styl.KolorTekstu) << ' ' << unsigned(b.Styl.Flag1) << ' '
        << unsigned(b.Styl.Flag2) << ' ' << unsigned(b.Styl.Flag3) << ' ' << Quoted(b.Styl.NazwaCzcionki) << ' '
        << b.Styl.RozmiarCzcionki << ' ' << Quoted(b.Kod) << '\n';
  }
  out.flush();
  // Checked after the flush, so a write that failed at any block still returns 3.
  return out ? 0 : 3;
}

}  // namespace quilo::runner
