/*
 * Checks quilo-run's --dump mode, which prints one line per block of an .alg document and nothing
 * else on success. Current documents come from WriteAlgorithm, the v0.9 and v1.0 layouts are built
 * byte by byte by LegacyFile, and broken files are made by cutting or replacing those bytes. Each
 * test stores its bytes in the fixture's temporary folder through Put, runs the built binary
 * through Dump, and compares the exit status and both streams exactly.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "tests/tools/RunnerProcess.h"
#include "workbench/document/AlgDocument.h"

namespace quilo {
namespace {

using test::RunResult;

class DumpTest : public test::RunnerTest {
 protected:
  // Stores the bytes unchanged under the given name in the test's own folder and returns that
  // path.
  std::string Put(const std::string &name, const std::vector<uint8_t> &bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  RunResult Dump(const std::string &path) { return Run({"--dump", path}); }
};

// The old layouts, built from their field tables.
std::vector<uint8_t> LegacyFile(uint32_t magic, const std::vector<TLegacyBlockRecord> &records) {
  // Every number is little-endian, lowest byte first. After the magic and the record count, each
  // record holds five numbers, a length byte and the text padded with zeros to 255 bytes, the two
  // links, NoYes and three zero bytes: 20 + 256 + 8 + 4 = 288 bytes.
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  u32(magic);
  u32(uint32_t(records.size()));
  for (const TLegacyBlockRecord &r : records) {
    for (int32_t v : {r.X, r.Y, r.Width, r.Height, r.Kind}) u32(uint32_t(v));
    b.push_back(uint8_t(r.Text.size()));
    b.insert(b.end(), r.Text.begin(), r.Text.end());
    b.insert(b.end(), 255 - r.Text.size(), 0);
    u32(uint32_t(r.Link1));
    u32(uint32_t(r.Link2));
    b.push_back(r.NoYes);
    b.insert(b.end(), 3, 0);
  }
  return b;
}

// Field by field: g++ 12 at -O3 sees uninitialised strings in a braced block record.
void SetBlock(Tobj &b, const std::array<int32_t, 8> &n, const std::array<int64_t, 7> &style, const char *font,
              const char *code) {
  // n holds X, Y, Width, Height, Kind, Link1, Link2 and NoYes in that order. style holds the fill,
  // outline and text colours, the three flags and the font size; int64_t lets a colour like
  // 0xFFFFFFFF fit.
  b.X = n[0];
  b.Y = n[1];
  b.Width = n[2];
  b.Height = n[3];
  b.Kind = n[4];
  b.Link1 = n[5];
  b.Link2 = n[6];
  b.NoYes = static_cast<uint8_t>(n[7]);
  b.Styl.KolorWypelnienia = static_cast<TColor>(style[0]);
  b.Styl.KolorObrysu = static_cast<TColor>(style[1]);
  b.Styl.KolorTekstu = static_cast<TColor>(style[2]);
  b.Styl.Flag1 = static_cast<uint8_t>(style[3]);
  b.Styl.Flag2 = static_cast<uint8_t>(style[4]);
  b.Styl.Flag3 = static_cast<uint8_t>(style[5]);
  b.Styl.RozmiarCzcionki = static_cast<int32_t>(style[6]);
  b.Styl.NazwaCzcionki = font;
  b.Kod = code;
}

TEST_F(DumpTest, PrintsEveryFieldOfACurrentDocument) {
  TBlockArray blocks(3);
  SetBlock(blocks[0], {420, -89, 66, 46, bkStart, 3, -1, 1}, {0xBBFFFF, 0, 0, 1, 1, 1, 9}, "Courier New", " ");
  // The colours 0xFFFFFFFF and 0x80000000 come out as eight hex digits. The code-page-1250 font
  // name and code come out as UTF-8, with the quote, backslash, CR and LF escaped.
  SetBlock(blocks[1], {0, 10, 20, 30, bkWarunek, 2, 0, 0}, {0xFFFFFFFF, 0x00ABCDEF, 0x80000000, 0, 200, 7, -2},
           "Arial \xA3", "a=\"\\\"\r\nb\xB9\rc\nd");
  // No printed field shows the selection.
  blocks[1].Selected = true;
  SetBlock(blocks[2], {-1, -2, 0, 0, 99, -1, -1, 255}, {}, "", "");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteAlgorithm(blocks, "1.1.0.0", bytes));
  const RunResult r = Dump(Put("current.alg", bytes));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Each line is: index, kind, X, Y, Width, Height, Link1, Link2, NoYes, three colours, three
  // flags, quoted font name, font size, quoted code. Kind 99 and the all-zero style of block 2 are
  // printed as stored.
  EXPECT_EQ(r.out,
            "0 1 420 -89 66 46 3 -1 1 00BBFFFF 00000000 00000000 1 1 1 \"Courier New\" 9 \" \"\n"
            "1 4 0 10 20 30 2 0 0 FFFFFFFF 00ABCDEF 80000000 0 200 7 \"Arial Ł\" -2 "
            "\"a=\\\"\\\\\\\"\\r\\nbą\\rc\\nd\"\n"
            "2 99 -1 -2 0 0 -1 -1 255 00000000 00000000 00000000 0 0 0 \"\" 0 \"\"\n");
}

TEST_F(DumpTest, PrintsConvertedOldVersions) {
  const std::vector<uint8_t> v10 = LegacyFile(kAlgMagic10, {{1, 2, 3, 4, bkPrzetwarzanie, "x=1", 1, -1, 0},
                                                            {5, 6, 7, 8, bkNotatka, "n", 0, -1, 1}});
  RunResult r = Dump(Put("v10.alg", v10));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "0 3 1 2 3 4 1 -1 0 00BBFFFF 00000000 00000000 1 1 1 \"Courier New\" 9 \"x=1\"\n"
            "1 7 5 6 7 8 0 -1 1 00E6FFEA 00000000 00000000 1 1 1 \"Courier New\" 9 \"n\"\n");

  const std::vector<uint8_t> v09 = LegacyFile(kAlgMagic09, {{0, 0, 60, 40, bkStart, "START", 2, 0, 0},
                                                            {0, 50, 60, 40, bkWarunek, "a=b", 3, 1, 1},
                                                            {0, 100, 60, 40, bkPrzetwarzanie, "a=b", 0, 0, 0}});
  // As the expected lines show, each v0.9 link comes out one lower, so 3 and 1 become 2 and 0, and
  // 0 becomes -1. The start's text becomes a single space, and a=b becomes a==b in a condition and
  // a:=b in a processing block.
  r = Dump(Put("v09.alg", v09));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "0 1 0 0 60 40 1 -1 0 00BBFFFF 00000000 00000000 1 1 1 \"Courier New\" 9 \" \"\n"
            "1 4 0 50 60 40 2 0 1 00BBFFFF 00000000 00000000 1 1 1 \"Courier New\" 9 \"a==b\"\n"
            "2 3 0 100 60 40 -1 -1 0 00BBFFFF 00000000 00000000 1 1 1 \"Courier New\" 9 \"a:=b\"\n");
}

TEST_F(DumpTest, UnreadableDocumentsExitWithThree) {
  std::vector<uint8_t> whole;
  ASSERT_TRUE(WriteAlgorithm(TBlockArray(2), "1.1.0.0", whole));
  std::vector<uint8_t> old = LegacyFile(kAlgMagic09, {{}, {}});
  // Two records make 8 + 2 * 288 = 584 bytes; cutting to 300 leaves the header, the first record
  // and 4 bytes of the second.
  old.resize(300);
  const std::vector<std::string> paths = {
      Put("truncated.alg", std::vector<uint8_t>(whole.begin(), whole.end() - 1)),
      Put("other.alg", {'h', 'e', 'l', 'l', 'o'}),
      Put("old-truncated.alg", old),
      dir + "/missing.alg",
  };
  for (const std::string &path : paths) {
    const RunResult r = Dump(path);
    EXPECT_EQ(r.status, 3) << path;
    EXPECT_EQ(r.out, "") << path;
    EXPECT_EQ(r.err,
              "Cannot open the file, as it is not in the proper format, or has been saved with an earlier "
              "version of the program.\n")
        << path;
  }
}

TEST_F(DumpTest, EmptyDocumentPrintsNothing) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteAlgorithm({}, "1.1.0.0", bytes));
  const RunResult r = Dump(Put("empty.alg", bytes));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace quilo
