#include "workbench/canvas/CanvasPicture.h"

#include <algorithm>

namespace quilo {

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

TPictureCommand &TCanvasRecorder::Add(TCmd kind) {
  TPictureCommand &c = Picture.Commands.emplace_back();
  c.Kind = kind;
  c.Pen = Pen;
  c.Brush = Brush;
  return c;
}

int32_t TCanvasRecorder::FontIndex() {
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

void TCanvasRecorder::Polygon(const std::vector<TIntPoint> &points) {
  TPictureCommand &c = Add(TCmd::Polygon);
  c.First = static_cast<uint32_t>(Picture.Points.size());
  c.Count = static_cast<uint32_t>(points.size());
  Picture.Points.insert(Picture.Points.end(), points.begin(), points.end());
}

void TCanvasRecorder::Polyline(const std::vector<TIntPoint> &points) {
  TPictureCommand &c = Add(TCmd::Polyline);
  c.First = static_cast<uint32_t>(Picture.Points.size());
  c.Count = static_cast<uint32_t>(points.size());
  Picture.Points.insert(Picture.Points.end(), points.begin(), points.end());
}

void TCanvasRecorder::FillRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  TPictureCommand &c = Add(TCmd::FillRect);
  c.A = l, c.B = t, c.C = r, c.D = b;
}

void TCanvasRecorder::TextOut(int32_t x, int32_t y, const std::string &text) {
  const int32_t font = FontIndex();
  TPictureCommand &c = Add(TCmd::Text);
  c.A = x, c.B = y;
  c.Font = font;
  c.First = static_cast<uint32_t>(Picture.Texts.size());
  Picture.Texts.push_back(text);
  Picture.TextLineHeights.push_back(Metrics.LineHeight(Font));
  // The background box, so that an opaque text covers exactly what it measures.
  c.C = x + TextWidth(text);
  c.D = y + TextHeight(text);
}

void TCanvasRecorder::DrawImage(int32_t index, int32_t x, int32_t y) {
  TPictureCommand &c = Add(TCmd::Image);
  c.A = x, c.B = y, c.E = index;
}

int32_t TCanvasRecorder::TextWidth(const std::string &text) {
  int32_t w = 0;
  if (text.find_first_of("\r\n") == std::string::npos) return Metrics.LineWidth(Font, StripPrefixes(text));
  for (const std::string &line : SplitTextLines(text)) w = std::max(w, Metrics.LineWidth(Font, StripPrefixes(line)));
  return w;
}

int32_t TCanvasRecorder::TextHeight(const std::string &text) {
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
