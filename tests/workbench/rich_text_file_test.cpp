// The RTF files of the input/output dialog and the console: what is written reads back the same.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "WorkbenchTestSupport.h"
#include "workbench/services/RichTextFile.h"

namespace quilo {
namespace {

struct Span {
  QString text;
  QColor colour;
  bool bold;
};

void Fill(QTextDocument &doc, const std::vector<Span> &spans) {
  QTextCursor c(&doc);
  for (const Span &s : spans) {
    QTextCharFormat f;
    f.setForeground(s.colour);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    c.insertText(s.text, f);
  }
}

// Text, colour and weight of every character, as one comparable string.
std::string Describe(const QTextDocument &doc) {
  std::string out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      out += "[" + f.foreground().color().name().toStdString() + (f.fontWeight() >= QFont::Bold ? " b]" : "]");
      out += it.fragment().text().toStdString();
    }
    if (b.next().isValid()) out += "|";
  }
  return out;
}

class RichTextFileTest : public test::ProgramFolderFixture {};

TEST_F(RichTextFileTest, WrittenTextReadsBackWithColoursAndBold) {
  QTextDocument doc;
  Fill(doc, {{QString::fromUtf8("x"), Qt::blue, false},
             {QString::fromUtf8(" = zażółć {a\\b}\n"), Qt::black, false},
             {QString::fromUtf8("wynik\t€ ∑"), Qt::darkGreen, true},
             {QString::fromUtf8("\n\n>"), Qt::black, false}});
  const QByteArray rtf = WriteRichText(doc, "Courier New", 10);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1250"));
  EXPECT_TRUE(rtf.contains("Courier New"));
  EXPECT_TRUE(rtf.contains("\\fs20 "));
  EXPECT_TRUE(IsRichText(rtf));
  for (char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit";

  QTextDocument back;
  ASSERT_TRUE(ReadRichText(rtf, back));
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  EXPECT_EQ(Describe(back), Describe(doc));
}

TEST_F(RichTextFileTest, ReadsWhatOtherWritersPutThere) {
  struct Case {
    const char *rtf;
    const char *text;
  };
  const Case cases[] = {
      // Font table, stylesheet and a "\*" destination are skipped; \line and \tab are text.
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}{\\*\\generator W;}a\\line b\\tab c}",
       "a\nb\tc"},
      // Unicode with its fallback character, and \uc0 without one.
      {"{\\rtf1 \\u8364?x{\\uc0\\u8721 y}}", "\u20acx\u2211y"},
      // Code page 1250 bytes; escaped braces and backslash; a control symbol for a hard space.
      {"{\\rtf1\\ansicpg1250 \\'bf\\'f3\\'b3\\'e6 \\{\\}\\\\\\~z}", "\u017c\u00f3\u0142\u0107 {}\\\u00a0z"},
  };
  for (const Case &c : cases) {
    QTextDocument doc;
    ASSERT_TRUE(ReadRichText(c.rtf, doc)) << c.rtf;
    // The raw text keeps the hard space that the plain text turns into a blank.
    EXPECT_EQ(doc.toRawText().replace(QChar::ParagraphSeparator, '\n'), QString::fromUtf8(c.text)) << c.rtf;
  }
}

TEST_F(RichTextFileTest, DamagedOrPlainTextIsRefusedAndLeavesTheDocument) {
  for (const char *bad : {"plain text", "{\\rtf1 never closed", "<html><body>x</body></html>", ""}) {
    QTextDocument doc;
    doc.setPlainText("kept");
    EXPECT_FALSE(ReadRichText(bad, doc)) << bad;
    EXPECT_EQ(doc.toPlainText(), "kept") << bad;
  }
}

}  // namespace
}  // namespace quilo
