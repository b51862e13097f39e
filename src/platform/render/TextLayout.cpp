/*
 * Breaks coloured runs into lines and later draws them aligned in a box. Layout walks the text
 * word by word, measuring with the backend, and a line builder gathers the words and writes
 * finished lines into the result. Drawing relies on that result holding one width per line, and
 * needs the same font the layout was measured with.
 */
#include "platform/render/TextLayout.hpp"

#include <algorithm>

namespace engine {
namespace {

struct Piece {
    std::string text;
    Color color;
};

// Holds the line being filled and appends it to the result on Finish. It keeps references, so the
// backend, options and result must outlive it.
class LineBuilder {
public:
    LineBuilder(RenderBackend& b, const TextLayoutOptions& o, TextLayoutResult& r)
        : backend_(b), opt_(o), out_(r) {}

    float width() const { return width_; }
    bool empty() const { return pieces_.empty(); }

    // Neighbouring words of one colour merge into one piece. The width kept here is a sum of
    // separately measured words and serves wrapping decisions; Finish measures the merged text for
    // the final positions.
    void Add(std::string_view text, Color color, float w) {
        if (!pieces_.empty() && pieces_.back().color == color)
            pieces_.back().text.append(text);
        else
            pieces_.push_back({std::string(text), color});
        width_ += w;
    }

    // Closes the line even when it has no pieces: it then records width 0 and still advances the
    // line number, so lineWidths stays indexable by a run's line.
    void Finish() {
        // Measure merged pieces again: one texture per colour run, with the font's own kerning.
        float x = 0;
        const float y = static_cast<float>(line_) * out_.lineHeight;
        for (Piece& p : pieces_) {
            // Trailing spaces at the end of a wrapped line take no room.
            float w = backend_.MeasureText(p.text, opt_.font).x;
            out_.runs.push_back({std::move(p.text), p.color, {x, y}, w, line_});
            x += w;
        }
        float trimmed = x;
        // The line check stops an empty line from trimming the last run of the line before it.
        if (!out_.runs.empty() && out_.runs.back().line == line_) {
            std::string_view last = out_.runs.back().text;
            size_t end = last.find_last_not_of(' ');
            // For "ab  " the last non-space is at 1, not 3, so only "ab" is measured. A run of
            // nothing but spaces gives npos and keeps an empty view. The run's text itself is not
            // shortened, only the line width used for alignment.
            if (end != last.size() - 1) {
                std::string_view kept =
                    end == std::string_view::npos ? std::string_view{} : last.substr(0, end + 1);
                trimmed = out_.runs.back().offset.x + backend_.MeasureText(kept, opt_.font).x;
            }
        }
        out_.lineWidths.push_back(trimmed);
        out_.size.x = std::max(out_.size.x, trimmed);
        pieces_.clear();
        width_ = 0;
        ++line_;
    }

    int lines() const { return line_; }

private:
    RenderBackend& backend_;
    const TextLayoutOptions& opt_;
    TextLayoutResult& out_;
    std::vector<Piece> pieces_;
    float width_ = 0;
    int line_ = 0;
};

// Splits a word that is too wide on its own; returns the byte length that fits in `room`.
size_t FittingPrefix(RenderBackend& b, const FontSpec& font, std::string_view word, float room) {
    size_t total = Utf8Length(word);
    size_t lo = 1, hi = total, best = 1;  // at least one character, so progress is always made
    // Binary search over the character count, relying on longer prefixes not being narrower. With
    // 8 characters and room for 3 it tries 4 (too wide), 2 (fits), 3 (fits) and stops with best =
    // 3.
    while (lo <= hi) {
        size_t mid = (lo + hi) / 2;
        if (b.MeasureText(word.substr(0, Utf8Prefix(word, mid)), font).x <= room) {
            best = mid;
            lo = mid + 1;
        } else {
            if (mid == 0) break;
            hi = mid - 1;
        }
    }
    // Converts characters to bytes, so a multi-byte character is not cut in half.
    return Utf8Prefix(word, best);
}

}  // namespace

TextLayoutResult LayoutText(RenderBackend& backend, const std::vector<TextRun>& runs,
                            const TextLayoutOptions& opt) {
    TextLayoutResult result;
    // The floor of 0.1 keeps zero or negative spacing from stacking lines on each other or running
    // them upwards.
    result.lineHeight = backend.LineHeight(opt.font) * std::max(opt.lineSpacing, 0.1f);
    LineBuilder line(backend, opt, result);
    const bool wrap = opt.maxWidth > 0;
    for (const TextRun& run : runs) {
        std::string_view rest = run.text;
        while (!rest.empty()) {
            size_t nl = rest.find('\n');
            std::string_view segment = rest.substr(0, nl);
            // Words keep their trailing spaces so that the spacing survives the join.
            while (!segment.empty()) {
                size_t end = segment.find(' ');
                // Moves the end past the whole group of spaces: "ab  cd" yields "ab  " and then
                // "cd". Leading spaces form a word of their own.
                end = end == std::string_view::npos ? segment.size() : segment.find_first_not_of(' ', end);
                if (end == std::string_view::npos) end = segment.size();
                std::string_view word = segment.substr(0, end);
                segment.remove_prefix(end);
                float w = backend.MeasureText(word, opt.font).x;
                // An empty line is never closed here, otherwise a first word wider than maxWidth
                // would leave a blank line above it.
                if (wrap && !line.empty() && line.width() + w > opt.maxWidth) {
                    // A word that only overflows by its trailing spaces still fits.
                    size_t core = word.find_last_not_of(' ');
                    float wc = core == std::string_view::npos
                                   ? 0
                                   : backend.MeasureText(word.substr(0, core + 1), opt.font).x;
                    if (line.width() + wc > opt.maxWidth) line.Finish();
                }
                // Splits an overlong word only from the start of a line. With maxWidth 30 and ten
                // characters of 10 pixels each, three lines of three are closed and the last
                // character stays open for following words. A single character that is too wide is
                // placed anyway, which ends the loop.
                while (wrap && line.empty() && w > opt.maxWidth && Utf8Length(word) > 1) {
                    size_t cut = FittingPrefix(backend, opt.font, word, opt.maxWidth);
                    // The prefix already covers the word, so nothing would be left to carry over;
                    // it is added whole below.
                    if (cut >= word.size()) break;
                    std::string_view head = word.substr(0, cut);
                    line.Add(head, run.color, backend.MeasureText(head, opt.font).x);
                    line.Finish();
                    word.remove_prefix(cut);
                    w = backend.MeasureText(word, opt.font).x;
                }
                line.Add(word, run.color, w);
            }
            if (nl == std::string_view::npos) break;
            line.Finish();
            rest.remove_prefix(nl + 1);
            if (rest.empty()) line.Finish();  // a final line break opens an empty last line
        }
    }
    // Empty input still produces one line, giving the block a height of one line; a line already
    // closed by a break is not closed twice.
    if (!line.empty() || line.lines() == 0) line.Finish();
    result.size.y = static_cast<float>(line.lines()) * result.lineHeight;
    return result;
}

void DrawLaidOutText(RenderBackend& backend, const TextLayoutResult& layout, const FontSpec& font,
                     const RectF& box, TextAnchor anchor, float alpha, const Color* shadow,
                     Vector2 shadowOffset) {
    // Depends on the enumerators' order, three columns per row: MiddleRight is 5, so column 2 and
    // row 1.
    const int a = static_cast<int>(anchor);
    const int column = a % 3, row = a / 3;
    float top = box.y;
    if (row == 1) top = box.y + (box.h - layout.size.y) * 0.5f;
    if (row == 2) top = box.yMax() - layout.size.y;
    for (const PlacedRun& r : layout.runs) {
        // Each line is aligned by its own trimmed width, so trailing spaces do not shift centred
        // or right-aligned text.
        float lineWidth = layout.lineWidths[static_cast<size_t>(r.line)];
        float left = box.x;
        if (column == 1) left = box.x + (box.w - lineWidth) * 0.5f;
        if (column == 2) left = box.xMax() - lineWidth;
        Vector2 p{left + r.offset.x, top + r.offset.y};
        // Goes out just before its own run, and its alpha follows that run's colour alpha as well
        // as the overall one.
        if (shadow)
            backend.DrawText(r.text, font, p + shadowOffset,
                             ToColor32(FadeAlpha(*shadow, alpha * r.color.a)));
        backend.DrawText(r.text, font, p, ToColor32(FadeAlpha(r.color, alpha)));
    }
}

}  // namespace engine
