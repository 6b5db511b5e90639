#include "features/knowledge_base/presentation/editor/paragraph_layout.h"

#include <QPainter>

#include <algorithm>

namespace {

// Text laid out past a piece's end so that its last line breaks as it would in the whole text;
// that extra line is laid out again as the next piece's first.
constexpr int kLookAhead = 512;

} // namespace

std::shared_ptr<ParagraphLayout> ParagraphLayout::create(const QString &text,
                                                         QList<QTextLayout::FormatRange> formats,
                                                         const Style &style,
                                                         const ParagraphLayout *previous) {
    auto made = std::make_shared<ParagraphLayout>();
    ParagraphLayout &self = *made;
    self.m_text = text;
    self.m_formats = std::move(formats);
    self.m_style = style;
    const int length = static_cast<int>(text.size());
    // A piece that starts in words of another script must not take their direction.
    self.m_pieceOption = style.option;
    if (length > kPieceChars && style.option.textDirection() == Qt::LayoutDirectionAuto)
        self.m_pieceOption.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    int position = 0;
    // The old pieces from `tailFrom` on lie in text the edit left alone, with the same formats:
    // once a new piece ends where one of them starts, the rest are the old ones moved.
    int tailFrom = -1;
    int delta = 0;
    int editedLine = -1;
    int unchangedFrom = length;
    if (previous && previous->m_style == style && previous->m_pieces.size() > 1 &&
        previous->m_pieceOption.textDirection() == self.m_pieceOption.textDirection()) {
        const ParagraphLayout &old = *previous;
        const int oldLength = static_cast<int>(old.m_text.size());
        const auto shorter = std::min(length, oldLength);
        const int prefix = static_cast<int>(
            std::mismatch(text.cbegin(), text.cbegin() + shorter, old.m_text.cbegin()).first - text.cbegin());
        int suffix = 0;
        while (suffix < shorter - prefix && text[length - 1 - suffix] == old.m_text[oldLength - 1 - suffix])
            ++suffix;
        delta = length - oldLength;
        // The line before the edited one may take a word that got shorter: it is laid out again too.
        const ParagraphLine edited = old.lineForTextPosition(std::min(prefix, oldLength));
        const int redoFrom = edited.lineNumber() > 0 ? old.lineAt(edited.lineNumber() - 1).textStart() : 0;
        // Lines outside the edit look as before only if their marks are those they had.
        if (self.formatsWithin(0, prefix) == old.formatsWithin(0, prefix) &&
            self.formatsWithin(length - suffix, suffix) == old.formatsWithin(oldLength - suffix, suffix)) {
            editedLine = std::max(0, edited.lineNumber() - 1);
            unchangedFrom = length - suffix;
        }
        for (const Piece &piece : old.m_pieces) {
            if (piece.start + piece.length > redoFrom) break;
            if (self.formatsWithin(piece.start, piece.length) != piece.formats) break;
            self.append(piece);
        }
        for (int m = static_cast<int>(old.m_pieces.size()) - 1; m >= 0; --m) {
            const Piece &piece = old.m_pieces[m];
            if (piece.start < oldLength - suffix || piece.start + delta <= redoFrom) break;
            if (self.formatsWithin(piece.start + delta, piece.length) != piece.formats) break;
            tailFrom = m;
        }
        if (!self.m_pieces.empty()) position = self.m_pieces.back().start + self.m_pieces.back().length;
    }
    for (;;) {
        int boundary = -1;
        if (tailFrom >= 0) {
            while (tailFrom < int(previous->m_pieces.size()) &&
                   previous->m_pieces[tailFrom].start + delta <= position)
                ++tailFrom;
            if (tailFrom >= int(previous->m_pieces.size())) tailFrom = -1;
        }
        if (tailFrom >= 0 && previous->m_pieces[tailFrom].start + delta - position <= 2 * kPieceChars)
            boundary = previous->m_pieces[tailFrom].start + delta;
        const int before = static_cast<int>(self.m_pieces.size());
        if (self.layOutPiece(position, boundary)) {
            for (size_t m = tailFrom; m < previous->m_pieces.size(); ++m) {
                Piece piece = previous->m_pieces[m];
                piece.start += delta;
                self.append(std::move(piece));
            }
            break;
        }
        const Piece &last = self.m_pieces.back();
        const int end = last.start + last.length;
        // A piece that ends where it began could not break its text: it was laid out whole.
        if (end >= length || int(self.m_pieces.size()) == before || end <= position) break;
        position = end;
    }
    const double lineHeight = style.lineHeight;
    self.m_height = std::max(self.m_height, lineHeight);
    if (editedLine >= 0 && editedLine < self.m_lineCount) {
        self.m_changedTop = self.lineAt(editedLine).y() - lineHeight;
        // Past the edit, the first line that starts where it started before (moved by the edit)
        // at the same height begins what is drawn as before.
        if (self.m_height == previous->m_height) {
            self.m_changedBottom = self.m_height;
            for (int i = editedLine + 1; i < self.m_lineCount && i < previous->m_lineCount; ++i) {
                const ParagraphLine line = self.lineAt(i);
                if (line.textStart() < unchangedFrom) continue;
                if (line.textStart() == previous->lineAt(i).textStart() + delta &&
                    line.y() == previous->lineAt(i).y()) {
                    self.m_changedBottom = line.y() - (lineHeight - line.height()) / 2;
                    break;
                }
            }
        }
    }
    return made;
}

void ParagraphLayout::append(Piece piece) {
    piece.firstLine = m_lineCount;
    piece.top = m_pieces.empty() ? 0 : m_pieces.back().top + m_pieces.back().height;
    m_lineCount += piece.lineCount;
    m_height = piece.top + piece.height;
    m_pieces.push_back(std::move(piece));
}

QList<QTextLayout::FormatRange> ParagraphLayout::formatsWithin(int start, int length) const {
    QList<QTextLayout::FormatRange> within;
    for (const auto &range : m_formats) {
        const int from = std::max(range.start, start);
        const int to = std::min(range.start + range.length, start + length);
        if (to > from) within.append({from - start, to - from, range.format});
    }
    return within;
}

bool ParagraphLayout::layOutPiece(int start, int boundary) {
    const int length = static_cast<int>(m_text.size());
    int windowEnd = boundary > start ? boundary + kLookAhead : start + kPieceChars;
    if (windowEnd + kLookAhead >= length) windowEnd = length;
    const bool tail = windowEnd == length;
    auto layout = std::make_shared<QTextLayout>(m_text.mid(start, windowEnd - start), m_style.font);
    layout->setTextOption(m_pieceOption);
    layout->setFormats(formatsWithin(start, windowEnd - start));
    // Keeps the shaped glyphs: every repaint would shape its lines again otherwise.
    layout->setCacheEnabled(true);
    const double lineHeight = m_style.lineHeight;
    std::vector<double> bottoms;
    layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, m_style.width));
        // Centre the glyphs in a line of 1.5 times the font size.
        line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
        y += std::max(lineHeight, line.height());
        bottoms.push_back(y);
        if (boundary > start && line.textStart() + start >= boundary) break;
        // Past the look-ahead the line that ends the piece has been found.
        if (!tail && line.textStart() + start > windowEnd - kLookAhead && bottoms.size() > 1 &&
            boundary <= start)
            break;
    }
    layout->endLayout();
    int kept = layout->lineCount();
    bool reached = false;
    if (boundary > start) {
        for (int i = 1; i < layout->lineCount(); ++i) {
            if (layout->lineAt(i).textStart() + start == boundary) {
                kept = i;
                reached = true;
                break;
            }
        }
    }
    // Without a boundary, or short of it: the last line may have been cut by the window's end.
    if (!reached && !tail && kept > 1) --kept;
    Piece piece;
    piece.start = start;
    piece.lineCount = kept;
    if (tail && !reached) {
        piece.length = length - start;
    } else {
        const QTextLine last = layout->lineAt(kept - 1);
        piece.length = last.textStart() + last.textLength();
    }
    piece.height = kept > 0 ? bottoms[kept - 1] : 0;
    piece.formats = formatsWithin(start, piece.length);
    piece.layout = std::move(layout);
    append(std::move(piece));
    return reached;
}

int ParagraphLayout::pieceAt(int position) const {
    const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), position,
                                     [](int p, const Piece &piece) { return p < piece.start; });
    return std::clamp(static_cast<int>(it - m_pieces.begin()) - 1, 0, static_cast<int>(m_pieces.size()) - 1);
}

ParagraphLine ParagraphLayout::lineAt(int index) const {
    if (index < 0 || index >= m_lineCount) return {};
    const auto it = std::upper_bound(m_pieces.begin(), m_pieces.end(), index,
                                     [](int i, const Piece &piece) { return i < piece.firstLine; });
    const Piece &piece = *(it - 1);
    return {piece.layout->lineAt(index - piece.firstLine), piece.start, piece.top, index};
}

ParagraphLine ParagraphLayout::lineForTextPosition(int position) const {
    if (position < 0 || position > m_text.size() || m_pieces.empty()) return {};
    const Piece &piece = m_pieces[pieceAt(position)];
    const QTextLine line = piece.layout->lineForTextPosition(position - piece.start);
    if (!line.isValid()) return {};
    const int number = std::min(line.lineNumber(), piece.lineCount - 1);
    return lineAt(piece.firstLine + number);
}

int ParagraphLayout::previousCursorPosition(int position, QTextLayout::CursorMode mode) const {
    if (position <= 0 || m_pieces.empty()) return 0;
    const Piece &piece = m_pieces[pieceAt(position - 1)];
    return piece.start + piece.layout->previousCursorPosition(position - piece.start, mode);
}

int ParagraphLayout::nextCursorPosition(int position, QTextLayout::CursorMode mode) const {
    const int length = static_cast<int>(m_text.size());
    if (position >= length || m_pieces.empty()) return length;
    const Piece &piece = m_pieces[pieceAt(position)];
    return std::min(length, piece.start + piece.layout->nextCursorPosition(position - piece.start, mode));
}

QRectF ParagraphLayout::boundingRect() const {
    if (m_pieces.size() == 1 && m_pieces.front().lineCount == m_pieces.front().layout->lineCount())
        return m_pieces.front().layout->boundingRect();
    if (m_lineCount == 0) return {};
    // Lines of a text long enough for pieces are wrapped, each as wide as the layout.
    const ParagraphLine first = lineAt(0);
    const ParagraphLine last = lineAt(m_lineCount - 1);
    return QRectF(0, first.y(), std::max(1.0, m_style.width), last.y() + last.height() - first.y());
}

void ParagraphLayout::draw(QPainter *painter, QPointF origin,
                           const QList<QTextLayout::FormatRange> &selections, const QRectF &clip) const {
    for (const Piece &piece : m_pieces) {
        const double top = origin.y() + piece.top;
        if (clip.isValid() && (top > clip.bottom() || top + piece.height < clip.top())) continue;
        QList<QTextLayout::FormatRange> within;
        for (const auto &selection : selections) {
            const int from = std::max(selection.start, piece.start);
            const int to = std::min(selection.start + selection.length, piece.start + piece.length);
            if (to > from) within.append({from - piece.start, to - from, selection.format});
        }
        // Only the lines in `clip`; the line laid out past the piece's end belongs to the next piece.
        const double bottom = piece.lineCount == piece.layout->lineCount()
                                  ? top + piece.height + m_style.lineHeight
                                  : top + piece.layout->lineAt(piece.lineCount).y() - 0.01;
        const double from = clip.isValid() ? std::max(top, clip.top()) : top;
        const double to = clip.isValid() ? std::min(bottom, clip.bottom()) : bottom;
        if (to <= from) continue;
        piece.layout->draw(painter, QPointF(origin.x(), top), within,
                           QRectF(origin.x() - 1e5, from, 2e5, to - from));
    }
}
