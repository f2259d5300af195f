/*
 * Tests the algorithm document codec and its file functions against byte images built by hand. The
 * images cover the exact bytes of the current layout, round trips, the conversion of two older
 * layouts with fixed-size records, and the refusal of short, truncated or oversized input.
 * LegacyFile and the U8, U16, U32 and Str builders produce the older files, while the fixture's
 * Read and Write wrap ReadAlgorithm and WriteAlgorithm. Every notice goes into the notices list,
 * so each test can check how many appeared and what they said. The file tests check that a write
 * replaces a file only when encoding succeeds, keeps its permissions, follows symbolic links and
 * leaves no extra files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/workbench/document/TempDir.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::FileContents;
using testing::PutFile;

// Byte builders that follow the file layouts directly, independent of the codec.
void U8(Bytes &b, uint8_t v) { b.push_back(v); }
// Little-endian, low byte first: 0x1234 is pushed as 0x34 then 0x12.
void U16(Bytes &b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Four bytes, low first: 0xFFFFFFF0 becomes F0 FF FF FF.
void U32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Str(Bytes &b, const std::string &s) { b.insert(b.end(), s.begin(), s.end()); }

// One fixed-size record of the older layouts; the text is limited to what a single length byte and
// 255 characters can hold.
struct LegacyRecord {
  int32_t x, y, w, h, kind;
  std::string text;
  int32_t link1, link2;
  uint8_t noYes;
};

// Builds the magic number, the record count, then for each record five 4-byte values (20 bytes), a
// length byte and the text padded out to 276 bytes, two 4-byte links (8), the noYes byte and three
// trailing bytes, for 288 in all.
Bytes LegacyFile(uint32_t magic, const std::vector<LegacyRecord> &records) {
  Bytes b;
  U32(b, magic);
  U32(b, uint32_t(records.size()));
  for (const LegacyRecord &r : records) {
    const size_t start = b.size();
    for (int32_t v : {r.x, r.y, r.w, r.h, r.kind}) U32(b, uint32_t(v));
    U8(b, uint8_t(r.text.size()));
    Str(b, r.text);
    // The 0xCC padding means a reader must go by the length byte and not by where the characters
    // end.
    b.resize(start + 21 + 255, 0xCC);  // unused characters hold whatever was in memory
    U32(b, uint32_t(r.link1));
    U32(b, uint32_t(r.link2));
    U8(b, r.noYes);
    Str(b, "\x11\x22\x33");
    EXPECT_EQ(b.size() - start, 288u);
  }
  return b;
}

struct Notice {
  std::string caption, text;
};

class AlgDocumentTest : public ::testing::Test {
 protected:
  // The lambda captures this, so notices from any read land in the fixture's list; it must not
  // outlive the fixture.
  TInfoMessageSink Sink() {
    return [this](const std::string &c, const std::string &t) { notices.push_back({c, t}); };
  }
  // The fixture's settings are passed on every read, and the 1.0 conversion takes its style from
  // them.
  bool Read(const Bytes &data, TBlockArray &blocks) { return ReadAlgorithm(data, blocks, settings, Sink()); }
  // A failed write marks the test as failed, with the encoder's message, and returns whatever
  // output there is.
  Bytes Write(const TBlockArray &blocks, std::string_view version = "1.1.0.0") {
    Bytes out;
    std::string error;
    EXPECT_TRUE(WriteAlgorithm(blocks, version, out, &error)) << error;
    return out;
  }

  TLegacyStyleSettings settings;
  std::vector<Notice> notices;
};

// A block with a negative Y and a -1 link; tests use it both as a known-good block and as the
// content that a failed read must leave untouched.
Tobj ExampleStart() {
  Tobj b;
  b.X = 420;
  b.Y = -89;
  b.Width = 66;
  b.Height = 46;
  b.Kind = bkStart;
  b.Link1 = 3;
  b.Link2 = -1;
  b.NoYes = 1;
  b.Kod = " ";
  b.Styl = {0xBBFFFF, 0, 0, 1, 1, 1, "Courier New", 9};
  return b;
}

// Every stored field is compared, but not Selected, which the format does not store.
void ExpectSameBlock(const Tobj &a, const Tobj &b) {
  EXPECT_EQ(a.X, b.X);
  EXPECT_EQ(a.Y, b.Y);
  EXPECT_EQ(a.Width, b.Width);
  EXPECT_EQ(a.Height, b.Height);
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.Link1, b.Link1);
  EXPECT_EQ(a.Link2, b.Link2);
  EXPECT_EQ(a.NoYes, b.NoYes);
  EXPECT_EQ(a.Kod, b.Kod);
  EXPECT_EQ(a.Styl.KolorWypelnienia, b.Styl.KolorWypelnienia);
  EXPECT_EQ(a.Styl.KolorObrysu, b.Styl.KolorObrysu);
  EXPECT_EQ(a.Styl.KolorTekstu, b.Styl.KolorTekstu);
  EXPECT_EQ(a.Styl.Flag1, b.Styl.Flag1);
  EXPECT_EQ(a.Styl.Flag2, b.Styl.Flag2);
  EXPECT_EQ(a.Styl.Flag3, b.Styl.Flag3);
  EXPECT_EQ(a.Styl.NazwaCzcionki, b.Styl.NazwaCzcionki);
  EXPECT_EQ(a.Styl.RozmiarCzcionki, b.Styl.RozmiarCzcionki);
}

// Blocks with every field away from its usual value.
TBlockArray OddBlocks() {
  // Block 1 holds the extreme 32-bit values, an out-of-range kind and noYes, CR and LF and bytes
  // above 0x7F in both texts, and a negative font size, so a round trip shows they are all stored
  // as they are.
  TBlockArray blocks(4);
  blocks[0] = ExampleStart();
  blocks[1].Kind = 99;
  blocks[1].X = INT32_MIN;
  blocks[1].Y = INT32_MAX;
  blocks[1].Width = -5;
  blocks[1].Link1 = 123456;
  blocks[1].Link2 = -77;
  blocks[1].NoYes = 200;
  blocks[1].Kod = "x:=1\r\ny:=\"\xB9\xE6\"\rz";
  blocks[1].Styl = {0xFFFFFFFF, 0x80000000, 0x12345678, 0xAB, 0, 0xFF, "Arial \xA3", -3};
  blocks[2].Kind = bkWarunek;
  blocks[2].Kod = "";  // T = 0
  blocks[2].Styl.NazwaCzcionki = "";
  blocks[3].Kind = bkNotatka;
  // 65535 bytes is the longest text that can be written; one more byte makes the write fail.
  blocks[3].Kod = std::string(65535, 'n');
  return blocks;
}

TEST_F(AlgDocumentTest, WritesTheCurrentLayoutByteForByte) {
  // The four magic bytes come first, then the version length 7 as two little-endian bytes, then
  // the version text and a 4-byte block count of 2.
  Bytes expected = {0x5A, 0xC2, 0x03, 0x04, 0x07, 0x00};
  Str(expected, "1.1.0.0");
  Str(expected, std::string("\x02\x00\x00\x00", 4));
  for (uint8_t c : {0xA4, 0x01, 0x00, 0x00, 0xA7, 0xFF, 0xFF, 0xFF, 0x42, 0x00, 0x00, 0x00, 0x2E, 0x00, 0x00,
                    0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01,
                    0x00, 0x20, 0xFF, 0xFF, 0xBB, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x01, 0x01, 0x0B, 0x00})
    expected.push_back(c);
  Str(expected, "Courier New");
  U32(expected, 9);
  // A second block with an empty text and font: 52 bytes.
  for (int32_t v : {-1, 2, 3, 4, 77, 5, 6}) U32(expected, uint32_t(v));
  U8(expected, 0);
  U16(expected, 0);
  for (uint32_t v : {0x11223344u, 0x55u, 0xCAFEu}) U32(expected, v);
  for (uint8_t v : {7, 8, 9}) U8(expected, v);
  U16(expected, 0);
  U32(expected, 0xFFFFFFF0u);

  TBlockArray blocks{ExampleStart(), Tobj{}};
  blocks[1].X = -1;
  blocks[1].Y = 2;
  blocks[1].Width = 3;
  blocks[1].Height = 4;
  blocks[1].Kind = 77;
  blocks[1].Link1 = 5;
  blocks[1].Link2 = 6;
  blocks[1].Styl = {0x11223344, 0x55, 0xCAFE, 7, 8, 9, "", -16};
  blocks[1].Selected = true;  // never stored
  EXPECT_EQ(Write(blocks), expected);

  TBlockArray back;
  // Reading the expected bytes gives back both blocks field by field and raises no notice.
  ASSERT_TRUE(Read(expected, back));
  ASSERT_EQ(back.size(), 2u);
  ExpectSameBlock(back[0], blocks[0]);
  ExpectSameBlock(back[1], blocks[1]);
  EXPECT_TRUE(notices.empty());
}

TEST_F(AlgDocumentTest, EmptyDocumentIsTenBytesPlusTheVersion) {
  // Four magic bytes, a 2-byte length, the version text and a 4-byte zero count: 13 bytes for
  // "abc", 10 for an empty version. Reading it empties an array that held a block.
  Bytes expected = {0x5A, 0xC2, 0x03, 0x04, 3, 0, 'a', 'b', 'c', 0, 0, 0, 0};
  EXPECT_EQ(Write({}, "abc"), expected);
  EXPECT_EQ(Write({}, ""), (Bytes{0x5A, 0xC2, 0x03, 0x04, 0, 0, 0, 0, 0, 0}));
  TBlockArray blocks{ExampleStart()};
  ASSERT_TRUE(Read(expected, blocks));
  EXPECT_TRUE(blocks.empty());
}

TEST_F(AlgDocumentTest, RoundTripKeepsOddValuesExactly) {
  const TBlockArray blocks = OddBlocks();
  // Writing the read blocks again must give exactly the first bytes, so reading changes no field.
  const Bytes first = Write(blocks, "9.9");
  TBlockArray back;
  ASSERT_TRUE(Read(first, back));
  ASSERT_EQ(back.size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) ExpectSameBlock(back[i], blocks[i]);
  EXPECT_EQ(Write(back, "9.9"), first);
  // The version text plays no part in reading; bytes after the last entry are ignored.
  Bytes longer = first;
  longer.insert(longer.end(), {1, 2, 3});
  TBlockArray again;
  ASSERT_TRUE(Read(longer, again));
  EXPECT_EQ(Write(again, "9.9"), first);
}

// A current-format read resizes the array in place: slots that exist keep their Selected flag, new
// slots start unselected, and every stored field is overwritten.
TEST_F(AlgDocumentTest, ReadingKeepsTheSelectionOfSlotsThatStay) {
  TBlockArray blocks(3);
  blocks[0].Selected = true;
  blocks[1].Selected = true;
  TBlockArray four(4, ExampleStart());
  ASSERT_TRUE(Read(Write(four), blocks));
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_TRUE(blocks[0].Selected);
  EXPECT_TRUE(blocks[1].Selected);
  EXPECT_FALSE(blocks[2].Selected);
  EXPECT_FALSE(blocks[3].Selected);
  ExpectSameBlock(blocks[1], ExampleStart());
}

TEST_F(AlgDocumentTest, ConvertsVersion10) {
  // The first two values become the fill and outline colours of converted 1.0 blocks, with the
  // font Arial 12; a note block still gets its own fill but keeps the outline from settings.
  settings = {0x00112233, 0x00445566, "Arial", 12};
  const Bytes file = LegacyFile(kAlgMagic10, {
                                                 {10, 20, 30, 40, bkStart, "a=b", 2, -1, 1},
                                                 {-1, -2, 50, 60, bkNotatka, "note", 0, 5, 0},
                                                 {0, 0, 0, 0, 42, std::string(255, 'z'), 7, 8, 9},
                                             });
  // These two bytes fix the order in which U32 wrote the magic number.
  EXPECT_EQ(file[0], 0x3E);
  EXPECT_EQ(file[3], 0x0A);
  TBlockArray blocks(5);
  blocks[0].Selected = true;
  // Unlike a current-format read, this shrinks five blocks to three and clears the Selected flag
  // that was set.
  ASSERT_TRUE(Read(file, blocks));
  ASSERT_EQ(blocks.size(), 3u);
  Tobj first;
  first.X = 10;
  first.Y = 20;
  first.Width = 30;
  first.Height = 40;
  first.Kind = bkStart;
  first.Kod = "a=b";  // 1.0 texts are taken as they are
  first.Link1 = 2;
  first.Link2 = -1;
  first.NoYes = 1;
  first.Styl = {0x00112233, 0x00445566, 0, 1, 1, 1, "Arial", 12};
  ExpectSameBlock(blocks[0], first);
  EXPECT_FALSE(blocks[0].Selected);
  EXPECT_EQ(blocks[1].Styl.KolorWypelnienia, 0xE6FFEAu);
  EXPECT_EQ(blocks[1].Styl.KolorObrysu, 0x00445566u);
  EXPECT_EQ(blocks[1].Link1, 0);
  EXPECT_EQ(blocks[1].Link2, 5);
  EXPECT_EQ(blocks[2].Kod, std::string(255, 'z'));
  EXPECT_EQ(blocks[2].Kind, 42);
  EXPECT_EQ(blocks[2].NoYes, 9);
  // The whole file raises only one notice, not one per block.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].caption, "New version");
  EXPECT_EQ(notices[0].text,
            "The document version is 1.0 and will be automatically updated to version 1.1. After saving the "
            "file, reading it in an older version of the program will not be possible.");
  // Written back, it is a current document.
  const Bytes saved = Write(blocks);
  EXPECT_EQ(AlgorithmVersion(saved), TAlgVersion::V11);
}

TEST_F(AlgDocumentTest, ConvertsVersion09TextsAndLinks) {
  // Both strings are 255 characters long, the most a 0.9 record holds.
  const std::string long254 = std::string(253, 'x') + "=y";
  const std::string long255 = std::string(254, 'x') + "=";
  const struct {
    int32_t kind;
    std::string text, converted;
  } cases[] = {
      {bkStart, "anything", " "},
      {bkKoniec, "", " "},
      {bkPrzetwarzanie, "a=b", "a:=b"},
      {bkPrzetwarzanie, "a=b;c=d+(e=f)", "a:=b;c:=d+(e:=f)"},
      {bkPrzetwarzanie, "a:=b", "a::=b"},
      {bkPrzetwarzanie, "=", ":="},
      {bkWarunek, "a=b", "a==b"},
      {bkWarunek, "a<=b", "a<=b"},
      {bkWarunek, "a>=b", "a>=b"},
      {bkWarunek, "a!=b", "a!=b"},
      {bkWarunek, "a=<b", "a=<b"},
      {bkWarunek, "a=>b", "a=>b"},
      {bkWarunek, "=b", "==b"},
      {bkWarunek, "=<b", "=<b"},
      {bkWarunek, "a==b", "a====b"},
      {bkWarunek, "a=", "a=="},
      {bkWeWY, "a=b", "a=b"},
      {bkNotatka, "x=1", "x=1"},
      // Insertions push characters beyond the 255th out.
      {bkPrzetwarzanie, long254, std::string(253, 'x') + ":="},
      {bkPrzetwarzanie, long255, std::string(254, 'x') + ":"},
      {bkWarunek, long254, std::string(253, 'x') + "=="},
      {bkWarunek, long255, long255},
  };
  std::vector<LegacyRecord> records;
  // Each record has link1 0 and link2 3; after conversion they read -1 and 2, because both links
  // drop by one.
  for (const auto &c : cases) records.push_back({1, 2, 3, 4, c.kind, c.text, 0, 3, 1});
  // INT32_MIN minus one wraps round to INT32_MAX, and link2 1 becomes 0.
  records[1].link1 = INT32_MIN;  // wraps instead of overflowing
  records[1].link2 = 1;
  TBlockArray blocks;
  ASSERT_TRUE(Read(LegacyFile(kAlgMagic09, records), blocks));
  ASSERT_EQ(blocks.size(), std::size(cases));
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].Kod, cases[i].converted) << i;
    if (i != 1) {
      EXPECT_EQ(blocks[i].Link1, -1) << i;
      EXPECT_EQ(blocks[i].Link2, 2) << i;
    }
    // 0.9 records carry no style, so the converted style does not depend on settings: Courier New
    // 9, with a fill that depends only on whether the block is a note.
    EXPECT_EQ(blocks[i].Styl.KolorWypelnienia, cases[i].kind == bkNotatka ? 0xE6FFEAu : 0xBBFFFFu);
    EXPECT_EQ(blocks[i].Styl.NazwaCzcionki, "Courier New");
    EXPECT_EQ(blocks[i].Styl.RozmiarCzcionki, 9);
    EXPECT_EQ(blocks[i].Styl.Flag1 + blocks[i].Styl.Flag2 + blocks[i].Styl.Flag3, 3);
  }
  EXPECT_EQ(blocks[1].Link1, INT32_MAX);
  EXPECT_EQ(blocks[1].Link2, 0);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].caption, "New version");
  EXPECT_EQ(notices[0].text,
            "The document version is 0.9 and will be automatically updated to version 1.1. After saving the "
            "file, reading it in an older version of the program will not be possible.");
}

TEST_F(AlgDocumentTest, NotADocumentLeavesTheBlocks) {
  TBlockArray blocks{ExampleStart()};
  // The four inputs are empty data, three magic bytes only, a header whose last magic byte
  // differs, and the header of a ZIP archive; each gives one notice and leaves the block array as
  // it was.
  for (const Bytes &data : {Bytes{}, Bytes{0x5A, 0xC2, 0x03}, Bytes{0x5A, 0xC2, 0x03, 0x05, 0, 0, 0, 0, 0, 0},
                            Bytes{'P', 'K', 3, 4}}) {
    notices.clear();
    EXPECT_FALSE(Read(data, blocks));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].caption, "Information");
    EXPECT_EQ(notices[0].text,
              "Cannot open the file, as it is not in the proper format, or has been saved with an earlier "
              "version of the program.");
    ASSERT_EQ(blocks.size(), 1u);
    ExpectSameBlock(blocks[0], ExampleStart());
  }
}

TEST_F(AlgDocumentTest, TruncatedAtEveryOffsetIsRefusedCleanly) {
  TBlockArray small = OddBlocks();
  // A short note keeps the number of prefixes to try small.
  small[3].Kod = "short note";
  const std::vector<Bytes> documents = {
      Write(small),
      LegacyFile(kAlgMagic10, {{1, 2, 3, 4, bkStart, "s", 1, -1, 0}, {5, 6, 7, 8, bkKoniec, "e", -1, -1, 0}}),
      LegacyFile(kAlgMagic09, {{1, 2, 3, 4, bkWarunek, "a=b", 2, 0, 1}}),
  };
  for (const Bytes &full : documents) {
    // Every prefix shorter than the full document must fail with one notice and leave the array
    // alone; the full document must then read, which shows that the prefixes fail only for being
    // short.
    for (size_t len = 0; len < full.size(); ++len) {
      // An exactly sized copy, so that a read past the end is caught by the address sanitizer.
      auto exact = std::make_unique<uint8_t[]>(len ? len : 1);
      std::copy(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len), exact.get());
      TBlockArray blocks{ExampleStart()};
      notices.clear();
      ASSERT_FALSE(ReadAlgorithm(std::span<const uint8_t>(exact.get(), len), blocks, settings, Sink())) << len;
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0].caption, "Information");
      ASSERT_EQ(blocks.size(), 1u);
      ExpectSameBlock(blocks[0], ExampleStart());
    }
    TBlockArray blocks;
    EXPECT_TRUE(Read(full, blocks));
  }
}

// Each count comes with room for one small entry only, so the reader must compare the count with
// the bytes that remain before making room for the blocks. Even a count of 2 needs at least 2 * 52
// = 104 bytes against 60 here, or 2 * 288 = 576 against 388 in the older layouts.
TEST_F(AlgDocumentTest, HugeCountsAreRefusedWithoutAllocating) {
  std::vector<Bytes> cases;
  for (uint32_t count : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 2u}) {
    Bytes current = {0x5A, 0xC2, 0x03, 0x04, 0, 0};
    U32(current, count);
    current.resize(current.size() + 60);  // room for one small entry, not for the count
    cases.push_back(current);
    for (uint32_t magic : {kAlgMagic10, kAlgMagic09}) {
      Bytes legacy;
      U32(legacy, magic);
      U32(legacy, count);
      legacy.resize(8 + 288 + 100);
      cases.push_back(legacy);
    }
  }
  // A version length of 0xFFFF is followed by only four bytes.
  cases.push_back({0x5A, 0xC2, 0x03, 0x04, 0xFF, 0xFF, 0, 0, 0, 0});  // version text beyond the end
  // A count of 1, then 28 bytes of position, kind and links and 1 noYes byte, which is why 29 zero
  // bytes bring the next field to the text length.
  Bytes longText = {0x5A, 0xC2, 0x03, 0x04, 0, 0, 1, 0, 0, 0};
  longText.resize(longText.size() + 29, 0);
  U16(longText, 0xFFFF);  // block text beyond the end
  longText.resize(longText.size() + 100);
  cases.push_back(longText);
  for (const Bytes &data : cases) {
    TBlockArray blocks;
    notices.clear();
    EXPECT_FALSE(Read(data, blocks));
    // An empty array shows that a refused read fills in no blocks, not even part of them.
    EXPECT_TRUE(blocks.empty());
    EXPECT_EQ(notices.size(), 1u);
  }
}

// Each case passes a 2-byte length limit: a text of 65536 bytes, a font name of 70000 bytes or a
// version of 65536 bytes. The output must keep exactly the bytes it held before, so a failed write
// adds nothing to it.
TEST_F(AlgDocumentTest, TextTooLongStopsTheWrite) {
  const Bytes before = {1, 2, 3};
  struct Case {
    TBlockArray blocks;
    std::string version;
  };
  std::vector<Case> cases(3);
  cases[0].blocks = OddBlocks();
  cases[0].blocks[3].Kod.push_back('!');  // 65536 bytes
  cases[1].blocks = {ExampleStart()};
  cases[1].blocks[0].Styl.NazwaCzcionki.assign(70000, 'f');
  cases[2].version.assign(65536, 'v');
  for (const Case &c : cases) {
    Bytes out = before;
    std::string error;
    EXPECT_FALSE(WriteAlgorithm(c.blocks, c.version, out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(out, before);
  }
}

TEST_F(AlgDocumentTest, FilesAreReplacedOnlyByACompleteWrite) {
  testing::TempDir dir;
  const std::string path = dir.File("doc.alg");
  const TBlockArray blocks = OddBlocks();
  ASSERT_TRUE(WriteAlgorithmFile(path, blocks, "1.1.0.0"));
  EXPECT_EQ(FileContents(path), Write(blocks));
  EXPECT_TRUE(IsAlgorithmFile(path));

  // The failed encoding must leave the file with its earlier bytes.
  TBlockArray tooLong{ExampleStart()};
  tooLong[0].Kod.assign(65536, 'k');
  std::string error;
  EXPECT_FALSE(WriteAlgorithmFile(path, tooLong, "1.1.0.0", &error));
  EXPECT_EQ(FileContents(path), Write(blocks));
  // With the folder read-only, replacing the file must fail and keep the old bytes; the access
  // check skips this step when the process can write there anyway.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(dir.Path().c_str(), W_OK) != 0) {  // root writes anyway
    EXPECT_FALSE(WriteAlgorithmFile(path, {ExampleStart()}, "1.1.0.0", &error));
    EXPECT_EQ(FileContents(path), Write(blocks));
  }
  // Permissions are restored so the folder can be listed and removed; a single entry shows that
  // the failed writes left no other file behind.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
  size_t files = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1u);  // no temporary file left behind

  TBlockArray back;
  ASSERT_TRUE(ReadAlgorithmFile(path, back, settings, Sink()));
  ASSERT_EQ(back.size(), blocks.size());
  ExpectSameBlock(back[1], blocks[1]);
  // A missing file and a folder both fail to read, and the failed read leaves back at its earlier
  // size.
  EXPECT_FALSE(ReadAlgorithmFile(dir.File("missing.alg"), back, settings, Sink()));
  EXPECT_EQ(back.size(), blocks.size());
  EXPECT_FALSE(ReadAlgorithmFile(dir.Path(), back, settings, Sink()));
}

TEST_F(AlgDocumentTest, ReplacingKeepsPermissionsAndFollowsLinks) {
  namespace fs = std::filesystem;
  testing::TempDir dir;
  const std::string target = dir.File("real.alg"), link = dir.File("link.alg");
  // The target is written, given read and write for the owner and read for the group, and then
  // reached through a symbolic link.
  ASSERT_TRUE(WriteAlgorithmFile(target, {}, "1"));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(target, link);
  // Writing through the link must change the target's content while the link stays a link and the
  // target keeps its permission bits.
  ASSERT_TRUE(WriteAlgorithmFile(link, {ExampleStart()}, "1"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FileContents(target), Write({ExampleStart()}, "1"));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Only the three four-byte heads are recognised, whatever follows them; the same bytes reversed, a
// three-byte file, an empty file and a missing file are not.
TEST_F(AlgDocumentTest, RecognisesTheThreeMagicNumbers) {
  testing::TempDir dir;
  const struct {
    Bytes head;
    bool document;
  } cases[] = {
      {{0x5A, 0xC2, 0x03, 0x04}, true},
      {{0x3E, 0x67, 0x01, 0x0A, 9}, true},
      {{0x3E, 0x6F, 0xB0, 0x39}, true},
      {{0x5A, 0xC2, 0x03}, false},
      {{0x04, 0x03, 0xC2, 0x5A}, false},
      {{}, false},
  };
  for (const auto &c : cases) {
    PutFile(dir.File("f.alg"), c.head);
    EXPECT_EQ(IsAlgorithmFile(dir.File("f.alg")), c.document);
  }
  EXPECT_FALSE(IsAlgorithmFile(dir.File("missing.alg")));
}

}  // namespace
}  // namespace quilo
