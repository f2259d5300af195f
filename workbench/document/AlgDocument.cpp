/*
 * Reads and writes the block documents as byte buffers. ReadAlgorithm chooses a path by the
 * four-byte magic: version 1.1 entries are parsed straight into Tobj, while 0.9 and 1.0 files are
 * read as fixed-size legacy records that ConvertLegacyText and ConvertLegacyBlocks turn into
 * blocks styled from settings. Parsing goes through byteio::Reader, so short data fails instead of
 * overrunning, and each count is checked against the remaining bytes before anything is allocated.
 * WriteAlgorithm checks every text length first, then emits the 1.1 layout, and the file wrappers
 * add ReadFileBytes and ReplaceFileBytes.
 */
#include "workbench/document/AlgDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "workbench/document/ByteIo.h"
#include "workbench/document/FileBytes.h"

namespace quilo {
namespace {

// The smallest version 1.1 entry: its fixed fields with both texts empty.
constexpr size_t kMinEntrySize = 52;

// A missing sink makes notices silent; every report in this file goes through here.
void Notify(const TInfoMessageSink &notice, const char *caption, const char *text) {
  if (notice) notice(caption, text);
}

// Reads the fields in the same order WriteEntry emits them; && stops at the first short field and
// leaves b partly filled, which the caller then discards.
bool ReadEntry(byteio::Reader &in, Tobj &b) {
  uint16_t textLength, fontLength;
  return in.I32(b.X) && in.I32(b.Y) && in.I32(b.Width) && in.I32(b.Height) && in.I32(b.Kind) &&
         in.I32(b.Link1) && in.I32(b.Link2) && in.U8(b.NoYes) && in.U16(textLength) &&
         in.Text(textLength, b.Kod) && in.U32(b.Styl.KolorWypelnienia) && in.U32(b.Styl.KolorObrysu) &&
         in.U32(b.Styl.KolorTekstu) && in.U8(b.Styl.Flag1) && in.U8(b.Styl.Flag2) && in.U8(b.Styl.Flag3) &&
         in.U16(fontLength) && in.Text(fontLength, b.Styl.NazwaCzcionki) && in.I32(b.Styl.RozmiarCzcionki);
}

bool ReadCurrent(byteio::Reader &in, TBlockArray &Bloki) {
  uint16_t versionLength;
  int32_t count;
  if (!in.U16(versionLength) || !in.Skip(versionLength) || !in.I32(count)) return false;
  // Rejects a count the remaining bytes cannot hold before allocating: with 104 bytes left, at
  // most 2 entries of 52 bytes pass, so a damaged count cannot ask for a huge array.
  if (count < 0 || size_t(count) > in.Remaining() / kMinEntrySize) return false;
  TBlockArray blocks(static_cast<size_t>(count));
  for (Tobj &b : blocks)
    if (!ReadEntry(in, b)) return false;
  // Slots that stay keep their selection mark; the callers clear the selection around a read.
  for (size_t i = 0; i < blocks.size() && i < Bloki.size(); ++i) blocks[i].Selected = Bloki[i].Selected;
  // Bloki changes only here, after every entry has parsed, so a failed read leaves it untouched.
  Bloki.swap(blocks);
  return true;
}

bool ReadLegacyRecords(byteio::Reader &in, std::vector<TLegacyBlockRecord> &records) {
  int32_t count;
  if (!in.I32(count)) return false;
  // Each legacy record takes exactly kLegacyRecordSize bytes: five integers (20), a length byte
  // (1), the 255-byte text slot, two links (8), NoYes (1) and 3 padding bytes, 288 in all, so
  // after this check no read below can run short.
  if (count < 0 || size_t(count) > in.Remaining() / kLegacyRecordSize) return false;
  records.resize(static_cast<size_t>(count));
  for (TLegacyBlockRecord &r : records) {
    uint8_t length = 0;  // the count check above guarantees every field is there
    in.I32(r.X);
    in.I32(r.Y);
    in.I32(r.Width);
    in.I32(r.Height);
    in.I32(r.Kind);
    in.U8(length);
    in.Text(length, r.Text);
    // Skips the unused rest of the fixed text slot; a length of 10 skips 245 bytes.
    in.Skip(kLegacyTextMax - length);
    in.I32(r.Link1);
    in.I32(r.Link2);
    in.U8(r.NoYes);
    in.Skip(3);
  }
  return true;
}

void InsertAt(std::string &text, size_t at, char c) {
  text.insert(at, 1, c);
  // Keeps a legacy text within 255 characters, dropping the last character when an insert would go
  // past that.
  if (text.size() > kLegacyTextMax) text.resize(kLegacyTextMax);
}

void WriteEntry(byteio::Writer &out, const Tobj &b) {
  out.I32(b.X);
  out.I32(b.Y);
  out.I32(b.Width);
  out.I32(b.Height);
  out.I32(b.Kind);
  out.I32(b.Link1);
  out.I32(b.Link2);
  out.U8(b.NoYes);
  // These casts cannot truncate, because WriteAlgorithm refuses any text over 65535 bytes before
  // calling this.
  out.U16(static_cast<uint16_t>(b.Kod.size()));
  out.Bytes(b.Kod);
  out.U32(b.Styl.KolorWypelnienia);
  out.U32(b.Styl.KolorObrysu);
  out.U32(b.Styl.KolorTekstu);
  out.U8(b.Styl.Flag1);
  out.U8(b.Styl.Flag2);
  out.U8(b.Styl.Flag3);
  out.U16(static_cast<uint16_t>(b.Styl.NazwaCzcionki.size()));
  out.Bytes(b.Styl.NazwaCzcionki);
  out.I32(b.Styl.RozmiarCzcionki);
}

}  // namespace

TAlgVersion AlgorithmVersion(std::span<const uint8_t> data) {
  byteio::Reader in(data);
  uint32_t magic;
  if (!in.U32(magic)) return TAlgVersion::None;
  switch (magic) {
    case kAlgMagic11: return TAlgVersion::V11;
    case kAlgMagic10: return TAlgVersion::V10;
    case kAlgMagic09: return TAlgVersion::V09;
    default: return TAlgVersion::None;
  }
}

bool IsAlgorithmFile(const std::string &path) {
  // Non-blocking: a FIFO must not make the test wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  uint8_t head[4];
  ssize_t n = -1;
  // Only regular files are read; for anything else n stays -1 and the test fails.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // pread at offset 0 leaves the file position alone and is retried when a signal interrupts it.
    do n = ::pread(fd, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
  }
  ::close(fd);
  return n == static_cast<ssize_t>(sizeof head) && AlgorithmVersion(head) != TAlgVersion::None;
}

bool ReadAlgorithm(std::span<const uint8_t> data, TBlockArray &Bloki, const TLegacyStyleSettings &settings,
                   const TInfoMessageSink &notice) {
  const TAlgVersion version = AlgorithmVersion(data);
  byteio::Reader in(data);
  // The magic was already identified above; for None this Skip may fail, but ok stays false and
  // the format notice follows.
  in.Skip(4);
  bool ok = false;
  if (version == TAlgVersion::V11) {
    ok = ReadCurrent(in, Bloki);
  } else if (version != TAlgVersion::None) {
    std::vector<TLegacyBlockRecord> LegacyBlocks;
    ok = ReadLegacyRecords(in, LegacyBlocks);
    if (ok) {
      // Only 0.9 files get the text rewrite and link shift of ConvertLegacyText; 1.0 records go to
      // ConvertLegacyBlocks as stored.
      if (version == TAlgVersion::V09) ConvertLegacyText(LegacyBlocks);
      ConvertLegacyBlocks(LegacyBlocks, Bloki, settings);
      Notify(notice, kNewVersionCaption, version == TAlgVersion::V09 ? kNewVersion09Message : kNewVersion10Message);
    }
  }
  if (!ok) Notify(notice, kAlgFormatCaption, kAlgFormatMessage);
  return ok;
}

bool ReadAlgorithmFile(const std::string &path, TBlockArray &Bloki, const TLegacyStyleSettings &settings,
                       const TInfoMessageSink &notice) {
  std::vector<uint8_t> data;
  if (!ReadFileBytes(path, data, nullptr, kMaxAlgorithmFileBytes)) {
    Notify(notice, kAlgFormatCaption, kAlgFormatMessage);
    return false;
  }
  return ReadAlgorithm(data, Bloki, settings, notice);
}

void ConvertLegacyText(std::vector<TLegacyBlockRecord> &LegacyBlocks) {
  for (TLegacyBlockRecord &r : LegacyBlocks) {
    std::string &t = r.Text;
    if (r.Kind == bkStart || r.Kind == bkKoniec) {
      // Start and end blocks lose their text and keep a single space.
      t = " ";
    } else if (r.Kind == bkPrzetwarzanie) {
      for (size_t i = 0; i < t.size();) {
        if (t[i] == '=') {
          // An assignment gets ':' before each '=', and i skips both characters: "x=1" becomes
          // "x:=1".
          InsertAt(t, i, ':');
          i += 2;
        } else {
          ++i;
        }
      }
    } else if (r.Kind == bkWarunek) {
      for (size_t i = 0; i < t.size();) {
        if (t[i] == '=') {
          const char before = i > 0 ? t[i - 1] : '\0';
          const char after = i + 1 < t.size() ? t[i + 1] : '\0';
          // A lone '=' in a condition is doubled, while one inside <=, >= or != or before < or >
          // is kept: "a=b" becomes "a==b", and "a<=b" stays.
          if (before != '<' && before != '>' && before != '!' && after != '<' && after != '>') {
            InsertAt(t, i, '=');
            i += 2;
            continue;
          }
        }
        ++i;
      }
    }
  }
  // 1-based links become 0-based; old files may hold anything, so wrap rather than overflow.
  for (TLegacyBlockRecord &r : LegacyBlocks) {
    // Unsigned arithmetic wraps, so a link of 1 becomes 0 and a link of 0 becomes -1.
    r.Link1 = static_cast<int32_t>(static_cast<uint32_t>(r.Link1) - 1u);
    r.Link2 = static_cast<int32_t>(static_cast<uint32_t>(r.Link2) - 1u);
  }
}

void ConvertLegacyBlocks(const std::vector<TLegacyBlockRecord> &LegacyBlocks, TBlockArray &Bloki,
                         const TLegacyStyleSettings &settings) {
  Bloki.resize(LegacyBlocks.size());
  for (size_t i = 0; i < LegacyBlocks.size(); ++i) {
    const TLegacyBlockRecord &r = LegacyBlocks[i];
    Tobj &b = Bloki[i];
    b.X = r.X;
    b.Y = r.Y;
    b.Width = r.Width;
    b.Height = r.Height;
    b.Kind = r.Kind;
    b.Link1 = r.Link1;
    b.Link2 = r.Link2;
    b.NoYes = r.NoYes;
    b.Kod = r.Text.substr(0, kLegacyTextMax);
    b.Selected = false;
    b.Styl.KolorTekstu = 0;
    // Notes take the fixed note fill; every other block takes its fill from settings, and all
    // blocks take border, font and size from settings, with black text.
    b.Styl.KolorWypelnienia = r.Kind == bkNotatka ? kLegacyNoteFill : settings.KolorWypelnienia;
    b.Styl.KolorObrysu = settings.KolorObrysu;
    b.Styl.Flag1 = b.Styl.Flag2 = b.Styl.Flag3 = 1;
    b.Styl.NazwaCzcionki = settings.NazwaCzcionki;
    b.Styl.RozmiarCzcionki = settings.RozmiarCzcionki;
  }
}

bool WriteAlgorithm(const TBlockArray &Bloki, std::string_view versionText, std::vector<uint8_t> &out,
                    std::string *error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  constexpr size_t kMaxText = kMaxDocumentText;
  static_assert(kMaxText == std::numeric_limits<uint16_t>::max());
  if (versionText.size() > kMaxText) return fail("The version text is longer than 65535 bytes.");
  // The block count is written as a signed 32-bit integer, so it must fit in one.
  if (Bloki.size() > size_t(std::numeric_limits<int32_t>::max())) return fail("Too many blocks.");
  // The fixed part is a 4-byte magic, a 2-byte version length and a 4-byte block count, 10 bytes
  // in all; each block adds 52 bytes plus its two texts, so the buffer is reserved only once.
  size_t size = 10 + versionText.size();
  for (size_t i = 0; i < Bloki.size(); ++i) {
    const Tobj &b = Bloki[i];
    if (b.Kod.size() > kMaxText)
      return fail("The text of block " + std::to_string(i) + " is longer than 65535 bytes.");
    if (b.Styl.NazwaCzcionki.size() > kMaxText)
      return fail("The font name of block " + std::to_string(i) + " is longer than 65535 bytes.");
    size += kMinEntrySize + b.Kod.size() + b.Styl.NazwaCzcionki.size();
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  byteio::Writer w(bytes);
  w.U32(kAlgMagic11);
  w.U16(static_cast<uint16_t>(versionText.size()));
  w.Bytes(versionText);
  w.I32(static_cast<int32_t>(Bloki.size()));
  for (const Tobj &b : Bloki) WriteEntry(w, b);
  // The bytes are built in a local vector and swapped in only on success, so out keeps its content
  // when a check above fails.
  out.swap(bytes);
  return true;
}

bool WriteAlgorithmFile(const std::string &path, const TBlockArray &Bloki, std::string_view versionText,
                        std::string *error) {
  std::vector<uint8_t> bytes;
  // The file is replaced only when encoding succeeds; error carries the reason from whichever step
  // failed.
  return WriteAlgorithm(Bloki, versionText, bytes, error) && ReplaceFileBytes(path, bytes, error);
}

}  // namespace quilo
