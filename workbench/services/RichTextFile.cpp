/*
 * Writes a QTextDocument as RTF using code page 1250, and reads back the RTF subset that text
 * boxes use. The writer goes through blocks and fragments, gathers each distinct colour in
 * first-seen order, writes one colour and bold switch for each fragment, and escapes every
 * character. It then puts the header, font table, colour table and size in front of the body.
 * RichTextReader scans the bytes once, saving its state at every "{" and restoring it at "}". It
 * collects runs of text with the same colour and boldness, plus the colour table. ReadRichText
 * rebuilds the document from those runs, but only after a complete parse.
 */
#include "workbench/services/RichTextFile.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "language/text/Cp1250.h"
#include "platform/Cp1250Text.h"

namespace quilo {

namespace {

void WriteChar(QByteArray &out, char32_t ch) {
  if (ch == '\\' || ch == '{' || ch == '}') {
    out += '\\';
    out += static_cast<char>(ch);
    return;
  }
  if (ch == '\t') {
    out += "\\tab ";
    return;
  }
  if (ch >= 0x20 && ch < 0x80) {
    out += static_cast<char>(ch);
    return;
  }
  const unsigned char b = UnicodeToCp1250(ch);
  if ((b != '?' || ch == '?') && b >= 0x20) {
    out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
    return;
  }
  // Outside the code page: the Unicode control word, with "?" for readers that skip it.
  const int16_t code = static_cast<int16_t>(ch > 0xFFFF ? U'?' : ch);
  out += "\\u" + QByteArray::number(code) + '?';
}

}  // namespace

QByteArray WriteRichText(const QTextDocument &doc, const QString &fontName, int pointSize) {
  std::vector<QColor> colours;
  QByteArray body;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat format = f.charFormat();
      // A fragment without its own foreground is written as black.
      const QColor c = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor(Qt::black);
      auto found = std::find(colours.begin(), colours.end(), c);
      if (found == colours.end()) found = colours.insert(colours.end(), c);
      // Indexes start at 1, because the colour table opens with an empty entry. For example, red
      // text followed by default text gives \cf1, then \cf2.
      body += "\\cf" + QByteArray::number(static_cast<int>(found - colours.begin()) + 1);
      body += format.fontWeight() >= QFont::Bold ? "\\b " : "\\b0 ";
      const QString text = f.text();
      for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ch = text[i].unicode();
        // A surrogate pair is joined into one code point, so WriteChar sees a value above 0xFFFF
        // instead of two halves.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
          ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
          ++i;
        }
        WriteChar(body, ch);
      }
    }
    // \par goes only between blocks, so reading the file back adds no trailing line.
    if (block.next().isValid()) body += "\\par\r\n";
  }
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fmodern ";
  for (char ch : ToCp1250(fontName)) WriteChar(rtf, static_cast<unsigned char>(ch));
  rtf += ";}}\r\n{\\colortbl ;";
  for (const QColor &c : colours)
    rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ";";
  // \fs counts half-points, so a pointSize of 10 gives \fs20.
  rtf += "}\r\n\\f0\\fs" + QByteArray::number(pointSize * 2) + " " + body + "\r\n}\r\n";
  return rtf;
}

bool IsRichText(const QByteArray &bytes) { return bytes.startsWith("{\\rtf"); }

namespace {

// Reads the subset of RTF that text boxes hold: text, paragraphs, line breaks, tabs, escaped
// characters, code page and Unicode characters, colours and bold. Groups that are not text
// (font and style tables, pictures, "\*" destinations) are skipped whole.
class RichTextReader {
 public:
  explicit RichTextReader(const QByteArray &rtf) : in_(rtf) {}

  // Returns true at the "}" that closes the outermost group, and ignores anything after it.
  // Returns false for input that does not start with "{\rtf", for an unmatched "}", and for input
  // that ends while a group is still open.
  bool Read() {
    if (!IsRichText(in_)) return false;
    int depth = 0;
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '{') {
        // Saving the state here means that \b, \cf, skip and the colour table set inside a group
        // end at its "}".
        stack_.push_back(state_);
        ++depth;
      } else if (c == '}') {
        if (depth == 0) return false;
        --depth;
        state_ = stack_.back();
        stack_.pop_back();
        if (depth == 0) return true;
      } else if (c == '\\') {
        ControlWord();
      } else if (c != '\r' && c != '\n') {
        Text(static_cast<unsigned char>(c));
      }
    }
    return false;  // the outer group never closed
  }

  struct Run {
    QString text;
    int colour;
    bool bold;
  };
  // The results, which are filled by Read and read by ReadRichText.
  std::vector<Run> runs;
  std::vector<QColor> colours;

 private:
  struct State {
    bool skip = false;
    bool colourTable = false;
    int colour = 0;
    bool bold = false;
    int skipAfterUnicode = 1;
  };

  // Adds the character to the last run if that run has the same colour and boldness. Otherwise it
  // starts a new run. Nothing is added while the group is skipped.
  void Emit(QChar ch) {
    if (state_.skip) return;
    if (runs.empty() || runs.back().colour != state_.colour || runs.back().bold != state_.bold)
      runs.push_back({QString(), state_.colour, state_.bold});
    runs.back().text += ch;
  }

  // Inside the colour table, each ";" closes an entry with the components gathered so far and then
  // resets them. A leading ";" with no components therefore gives black at index 0. This branch
  // comes before Emit's skip check, so entries are still collected even though the table's group
  // is skipped.
  void Text(unsigned char c) {
    if (state_.colourTable) {
      if (c == ';') {
        colours.push_back(QColor(red_, green_, blue_));
        red_ = green_ = blue_ = 0;
      }
      return;
    }
    Emit(QChar(Cp1250ToUnicode(c)));
  }

  void ControlWord() {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      if (c == '\'') {
        bool ok = false;
        // Always moves past two characters, even when they are not valid hex. Invalid hex yields
        // no character.
        const int byte = in_.mid(pos_, 2).toInt(&ok, 16);
        pos_ += 2;
        if (ok) Text(static_cast<unsigned char>(byte));
      } else if (c == '*') {
        state_.skip = true;
      } else if (c == '~') {
        Emit(QChar(0xA0));
      } else if (c == '\\' || c == '{' || c == '}') {
        Text(static_cast<unsigned char>(c));
      }
      return;
    }
    QByteArray word;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_]))) word += in_[pos_++];
    bool hasValue = false;
    int value = 0;
    const qsizetype start = pos_;
    if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
      ++pos_;
      while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) ++pos_;
      // A lone "-" fails toInt, so hasValue stays false.
      value = in_.mid(start, pos_ - start).toInt(&hasValue);
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Apply(word, hasValue, value);
  }

  void Apply(const QByteArray &word, bool hasValue, int value) {
    if (word == "par" || word == "line") {
      Emit(QChar('\n'));
    } else if (word == "tab") {
      Emit(QChar('\t'));
    } else if (word == "cf") {
      state_.colour = value;
    } else if (word == "b") {
      // Both \b and \b1 turn bold on. \b0 turns it off.
      state_.bold = !hasValue || value != 0;
    } else if (word == "plain") {
      state_.bold = false;
      state_.colour = 0;
    } else if (word == "colortbl") {
      state_.colourTable = true;
      state_.skip = true;
    } else if (word == "red" && state_.colourTable) {
      red_ = value;
    } else if (word == "green" && state_.colourTable) {
      green_ = value;
    } else if (word == "blue" && state_.colourTable) {
      blue_ = value;
    } else if (word == "uc") {
      // A negative count is treated as 0.
      state_.skipAfterUnicode = std::max(0, value);
    } else if (word == "u" && hasValue) {
      Emit(QChar(static_cast<char16_t>(value < 0 ? value + 65536 : value)));
      SkipFallback();
    } else if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict" ||
               word == "object" || word == "header" || word == "footer") {
      state_.skip = true;
    }
  }

  // The characters written after a Unicode character for readers that do not know it.
  void SkipFallback() {
    for (int n = state_.skipAfterUnicode; n > 0 && pos_ < in_.size(); --n) {
      if (in_[pos_] == '\\' && pos_ + 1 < in_.size() && in_[pos_ + 1] == '\'')
        pos_ += 4;
      else if (in_[pos_] == '{' || in_[pos_] == '}' || in_[pos_] == '\\')
        return;
      else
        ++pos_;
    }
  }

  // Refers to the caller's array, so the reader must not outlive it.
  const QByteArray &in_;
  qsizetype pos_ = 0;
  State state_;
  std::vector<State> stack_;
  int red_ = 0, green_ = 0, blue_ = 0;
};

}  // namespace

// The document is cleared only after the parse succeeds. A failed read leaves the document
// unchanged.
bool ReadRichText(const QByteArray &rtf, QTextDocument &doc) {
  RichTextReader reader(rtf);
  if (!reader.Read()) return false;
  doc.clear();
  QTextCursor cursor(&doc);
  for (const auto &run : reader.runs) {
    QTextCharFormat f;
    // An entry left empty in the colour table (usually the first) is the automatic colour, black.
    const int i = run.colour;
    // \cf0 selects entry 0, which is black when the table starts with ";". An index outside the
    // table, including a file with no table at all, gives black.
    f.setForeground(i >= 0 && i < static_cast<int>(reader.colours.size()) ? reader.colours[static_cast<size_t>(i)]
                                                                           : QColor(Qt::black));
    f.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    cursor.insertText(run.text, f);
  }
  return true;
}

}  // namespace quilo
