/*
 * Turns a string into placed glyph quads. LayoutText splits the text at newlines, WrapParagraph
 * turns each paragraph into byte ranges with their widths, and a second pass places the glyphs of
 * each range. Measuring and wrapping run in atlas pixels; the finished quads alone are scaled to
 * rectangle units.
 */
#include "engine/ui/text_layout.h"

namespace engine {

// Needs i < s.size() on entry, since the first byte is read without a check.
std::uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i++);
  if (b < 0x80) return b;
  int extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0) return '?';
  // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
  // C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
  std::uint32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so decoding resumes with it: E2 82 41 reads as '?' and
    // then 'A'.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

namespace {

struct Line {
  size_t begin, end;  // byte range
  float width;        // atlas pixels
};

float Width(const FontAtlas& atlas, std::string_view s) {
  float w = 0;
  for (size_t i = 0; i < s.size();) w += atlas.Advance(NextCodepoint(s, i));
  return w;
}

// Greedy word wrap of one paragraph [begin, end) at `maxWidth` atlas pixels.
void WrapParagraph(const FontAtlas& atlas, std::string_view text, size_t begin, size_t end, float maxWidth,
                   bool wrap, std::vector<Line>& lines) {
  if (!wrap) {
    lines.push_back({begin, end, Width(atlas, text.substr(begin, end - begin))});
    return;
  }
  size_t lineBegin = begin, lineEnd = begin;
  float lineWidth = 0;
  size_t i = begin;
  while (i < end) {
    size_t wordEnd = i;
    while (wordEnd < end && text[wordEnd] != ' ') ++wordEnd;
    // lineEnd is where the last word ended, so i - lineEnd counts the spaces between. When the
    // line breaks here they are dropped.
    const float spaceBefore = i > lineBegin ? atlas.Advance(' ') * float(i - lineEnd) : 0;
    const float wordWidth = Width(atlas, text.substr(i, wordEnd - i));
    // A line breaks only once it holds a word; a single word wider than maxWidth stays whole and
    // overflows.
    if (lineEnd > lineBegin && lineWidth + spaceBefore + wordWidth > maxWidth) {
      lines.push_back({lineBegin, lineEnd, lineWidth});
      lineBegin = i;
      lineWidth = wordWidth;
    } else {
      lineWidth += spaceBefore + wordWidth;
    }
    lineEnd = wordEnd;
    i = wordEnd;
    while (i < end && text[i] == ' ') ++i;
  }
  lines.push_back({lineBegin, lineEnd, lineWidth});
}

}  // namespace

void LayoutText(const FontAtlas& atlas, std::string_view text, Vec2 rectMin, Vec2 rectMax,
                const TextStyle& style, std::vector<GlyphQuad>& out) {
  out.clear();
  if (text.empty()) return;
  const float k = style.unitsPerPixel;
  const float maxWidth = (rectMax.x - rectMin.x) / k;
  thread_local std::vector<Line> lines;
  lines.clear();
  // The <= gives text ending in '\n' a last empty line, and ensures at least one line for the
  // block height below.
  for (size_t begin = 0; begin <= text.size();) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    WrapParagraph(atlas, text, begin, end, maxWidth, style.wrap, lines);
    begin = end + 1;
  }
  const float lineHeight = atlas.lineHeight() * style.lineSpacing;
  const float blockHeight = (atlas.ascent() - atlas.descent()) + lineHeight * float(lines.size() - 1);
  // The enum runs row by row with three columns: MiddleRight is 5, so column 2, row 1.
  const int column = int(style.alignment) % 3, row = int(style.alignment) / 3;
  const float rectHeight = (rectMax.y - rectMin.y) / k;
  // Top of the block in atlas pixels below the rectangle's top.
  const float topGap = row == 0 ? 0 : row == 1 ? (rectHeight - blockHeight) * 0.5f : rectHeight - blockHeight;
  float baseline = -topGap - atlas.ascent();  // relative to the top, y up
  for (const Line& line : lines) {
    const float x0 = column == 0 ? 0 : column == 1 ? (maxWidth - line.width) * 0.5f : maxWidth - line.width;
    float pen = x0;
    std::string_view s = text.substr(line.begin, line.end - line.begin);
    for (size_t i = 0; i < s.size();) {
      std::uint32_t cp = NextCodepoint(s, i);
      GlyphQuad q;
      if (atlas.Glyph(cp, pen, q)) {
        q.min = Vec2{rectMin.x, rectMax.y} + Vec2{q.min.x, q.min.y + baseline} * k;
        q.max = Vec2{rectMin.x, rectMax.y} + Vec2{q.max.x, q.max.y + baseline} * k;
        out.push_back(q);
      }
      pen += atlas.Advance(cp);
    }
    baseline -= lineHeight;
  }
}

}  // namespace engine
