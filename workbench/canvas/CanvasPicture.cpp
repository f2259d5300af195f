/*
 * Records canvas calls as commands in a TPicture. Each call copies the current pen and brush into
 * a new command and stores its coordinates in A..E. Points and texts go to shared pools that the
 * command indexes through First and Count, and each distinct font is stored once and referenced by
 * index.
 */
#include "workbench/canvas/CanvasPicture.h"

#include <algorithm>

namespace quilo {

// Each '&' is dropped and the character after it kept as it is, so "&&x" gives "&x", "&x" gives
// "x", and a final lone '&' disappears.
std::string StripPrefixes(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size()) out += text[++i];
      continue;
    }
    out += text[i];
  }
  return out;
}

// An empty text gives one empty line, and a trailing break gives a trailing empty line: "a\r\nb\n"
// gives "a", "b" and "".
std::vector<std::string> SplitTextLines(const std::string &text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  lines.push_back(cur);
  return lines;
}

// Pen and brush are copied now, so later state changes leave this command as it was drawn. The
// returned reference points into Commands and may be invalidated by the next Add.
TPictureCommand &TCanvasRecorder::Add(TCmd kind) {
  TPictureCommand &c = Picture.Commands.emplace_back();
  c.Kind = kind;
  c.Pen = Pen;
  c.Brush = Brush;
  return c;
}

int32_t TCanvasRecorder::FontIndex() {
  // LastFont skips the search when consecutive texts share a font; PictureCleared must reset it
  // once Fonts has been emptied.
  if (LastFont >= 0 && Picture.Fonts[static_cast<size_t>(LastFont)] == Font) return LastFont;
  for (size_t i = 0; i < Picture.Fonts.size(); ++i)
    if (Picture.Fonts[i] == Font) return LastFont = static_cast<int32_t>(i);
  Picture.Fonts.push_back(Font);
  return LastFont = static_cast<int32_t>(Picture.Fonts.size() - 1);
}

void TCanvasRecorder::Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) {
  TPictureCommand &c = Add(TCmd::Rectangle);
  c.A = l, c.B = t, c.C = r, c.D = b;
}

void TCanvasRecorder::RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t corner) {
  TPictureCommand &c = Add(TCmd::RoundRect);
  c.A = l, c.B = t, c.C = r, c.D = b, c.E = corner;
}

void TCanvasRecorder::Polygon(const TIntPoint *points, size_t count) {
  TPictureCommand &c = Add(TCmd::Polygon);
  // Offset of this shape's points in the shared Points pool, taken before they are appended.
  c.First = static_cast<uint32_t>(Picture.Points.size());
  c.Count = static_cast<uint32_t>(count);
  Picture.Points.insert(Picture.Points.end(), points, points + count);
}

void TCanvasRecorder::Polyline(const TIntPoint *points, size_t count) {
  TPictureCommand &c = Add(TCmd::Polyline);
  c.First = static_cast<uint32_t>(Picture.Points.size());
  c.Count = static_cast<uint32_t>(count);
  Picture.Points.insert(Picture.Points.end(), points, points + count);
}

void TCanvasRecorder::FillRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  TPictureCommand &c = Add(TCmd::FillRect);
  c.A = l, c.B = t, c.C = r, c.D = b;
}

void TCanvasRecorder::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (!TextShown()) return;
  TextOut(x, y, text, TextWidth(text), TextHeight(text));
}

void TCanvasRecorder::TextOut(int32_t x, int32_t y, std::string_view text, int32_t width, int32_t height) {
  if (!TextShown()) return;
  const int32_t font = FontIndex();
  TPictureCommand &c = Add(TCmd::Text);
  c.A = x, c.B = y;
  c.Font = font;
  c.First = static_cast<uint32_t>(Picture.Texts.size());
  Picture.Texts.emplace_back(text);
  // TextLineHeights runs parallel to Texts, with one entry per text command.
  Picture.TextLineHeights.push_back(Metrics.LineHeight(Font));
  // The background box, so that an opaque text covers exactly what it measures.
  c.C = x + width;
  c.D = y + height;
}

void TCanvasRecorder::DrawImage(TMiniPicture picture, int32_t x, int32_t y) {
  TPictureCommand &c = Add(TCmd::Image);
  c.A = x, c.B = y, c.E = static_cast<int32_t>(picture);
}

int32_t TCanvasRecorder::TextWidth(std::string_view text) {
  int32_t w = 0;
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::string_view line = text.substr(start, end - start);
    if (line.find('&') != std::string_view::npos) {
      // The string_view needs storage that outlives the measuring call, so the stripped line is
      // kept in Scratch.
      Scratch = StripPrefixes(std::string(line));
      line = Scratch;
    }
    w = std::max(w, Metrics.LineWidthOf(Font, line));
    if (end >= text.size()) break;
    // A CR LF pair counts as one break: "ab\r\ncd" measures "ab", then restarts at index 4.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return w;
}

int32_t TCanvasRecorder::TextHeight(std::string_view text) {
  // An empty text still counts as one line.
  int32_t lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ++lines;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      ++lines;
    }
  }
  return lines * Metrics.LineHeight(Font);
}

}  // namespace quilo
