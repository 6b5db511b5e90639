#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QTextLine>

#include <limits>
#include <memory>
#include <vector>

class QPainter;

// One line of a paragraph laid out in pieces, in the paragraph's own offsets and coordinates.
class ParagraphLine {
public:
    ParagraphLine() = default;
    ParagraphLine(QTextLine line, int start, double top, int number)
        : m_line(line), m_start(start), m_top(top), m_number(number) {}
    bool isValid() const { return m_line.isValid(); }
    double x() const { return m_line.x(); }
    double y() const { return m_top + m_line.y(); }
    double height() const { return m_line.height(); }
    double naturalTextWidth() const { return m_line.naturalTextWidth(); }
    int textStart() const { return m_start + m_line.textStart(); }
    // With the spaces the line ends in.
    int textLength() const { return m_line.textLength(); }
    int lineNumber() const { return m_number; }
    int xToCursor(double x, QTextLine::CursorPosition position = QTextLine::CursorBetweenCharacters) const {
        return m_start + m_line.xToCursor(x, position);
    }
    double cursorToX(int position) const { return m_line.cursorToX(position - m_start); }

private:
    QTextLine m_line;
    int m_start = 0;
    double m_top = 0;
    int m_number = -1;
};

// A block's text laid out in lines of one width, each line centred in `lineHeight`. A long
// paragraph is laid out in pieces of a few thousand characters, each starting where a line starts,
// so the lines are those one layout of the whole text would give, while shaping and breaking cost
// only a piece: an edit lays out again the piece it touches (and the lines it pushes on) and keeps
// the others. One layout of a megabyte takes hundreds of milliseconds, a piece well under one.
// Immutable once made; made on any thread, used on one.
class ParagraphLayout {
public:
    struct Style {
        QFont font;
        QTextOption option;
        double lineHeight = 0;
        double width = 1;
        bool operator==(const Style &other) const {
            return font == other.font && option.wrapMode() == other.option.wrapMode() &&
                   option.alignment() == other.option.alignment() && lineHeight == other.lineHeight &&
                   width == other.width;
        }
    };
    // `previous`, the layout of an earlier text of the same block, lends the pieces the edit left alone.
    static std::shared_ptr<ParagraphLayout> create(const QString &text,
                                                   QList<QTextLayout::FormatRange> formats,
                                                   const Style &style,
                                                   const ParagraphLayout *previous = nullptr);

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_style.font; }
    const QTextOption &textOption() const { return m_style.option; }
    const QList<QTextLayout::FormatRange> &formats() const { return m_formats; }
    const Style &style() const { return m_style; }
    // The lines' height, at least one line's.
    double height() const { return m_height; }
    int lineCount() const { return m_lineCount; }
    ParagraphLine lineAt(int index) const;
    // The line holding the caret place `position`; invalid outside the text.
    ParagraphLine lineForTextPosition(int position) const;
    int previousCursorPosition(int position,
                               QTextLayout::CursorMode mode = QTextLayout::SkipCharacters) const;
    int nextCursorPosition(int position, QTextLayout::CursorMode mode = QTextLayout::SkipCharacters) const;
    QRectF boundingRect() const;
    // Draws the lines that meet `clip` (in the painter's coordinates; all of them without one).
    void draw(QPainter *painter, QPointF origin, const QList<QTextLayout::FormatRange> &selections = {},
              const QRectF &clip = {}) const;

    // Where the lines differ from those of the layout it was made from: [top, bottom) in its own
    // coordinates; all of it when made afresh.
    std::pair<double, double> changedSpan() const { return {m_changedTop, m_changedBottom}; }
    int pieceCount() const { return static_cast<int>(m_pieces.size()); }
    // How many characters a piece takes before it ends at a line's start.
    static constexpr int kPieceChars = 4096;

private:
    struct Piece {
        int start = 0;
        int length = 0;
        int firstLine = 0;
        int lineCount = 0;
        double top = 0;
        double height = 0;
        // Its lines, and past a piece's end maybe one more, laid out to find where it ends.
        std::shared_ptr<QTextLayout> layout;
        // The formats over it, from its start.
        QList<QTextLayout::FormatRange> formats;
    };
    QList<QTextLayout::FormatRange> formatsWithin(int start, int length) const;
    // Lays out a piece from `start`: up to the line that starts at `boundary` when it is given and
    // one comes there; answers whether it did.
    bool layOutPiece(int start, int boundary);
    int pieceAt(int position) const;
    void append(Piece piece);

    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    Style m_style;
    QTextOption m_pieceOption;
    std::vector<Piece> m_pieces;
    int m_lineCount = 0;
    double m_height = 0;
    double m_changedTop = 0;
    double m_changedBottom = std::numeric_limits<double>::infinity();
};
