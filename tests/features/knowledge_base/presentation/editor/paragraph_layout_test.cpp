#include "features/knowledge_base/presentation/editor/paragraph_layout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

// Words of every length, now and then one too long for a line, so lines break at spaces and
// inside words.
QString prose(int length, unsigned seed) {
    std::mt19937 random(seed);
    QString text;
    while (text.size() < length) {
        const int size = random() % 97 == 0 ? 150 : 1 + int(random() % 11);
        for (int i = 0; i < size; ++i)
            text += QChar(u'a' + int(random() % 26));
        text += random() % 13 == 0 ? u", "_qs : u" "_qs;
    }
    return text.left(length);
}

ParagraphLayout::Style style() {
    QFont font;
    font.setPixelSize(14);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return {.font = font, .option = option, .lineHeight = 21, .width = 420};
}

QList<QTextLayout::FormatRange> bold(int start, int length) {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return {{start, length, format}};
}

// The lines of the whole text laid out at once, as the editor did before pieces: start, length, y.
struct Line {
    int start = 0;
    int length = 0;
    double y = 0;
    bool operator==(const Line &) const = default;
};
std::vector<Line> wholeLines(const QString &text, const QList<QTextLayout::FormatRange> &formats) {
    const auto s = style();
    QTextLayout layout(text, s.font);
    layout.setTextOption(s.option);
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    std::vector<Line> lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(s.width);
        line.setPosition(QPointF(0, y + (s.lineHeight - line.height()) / 2));
        lines.push_back({line.textStart(), line.textLength(), line.y()});
        y += std::max(s.lineHeight, line.height());
    }
    layout.endLayout();
    return lines;
}
std::vector<Line> linesOf(const ParagraphLayout &layout) {
    std::vector<Line> lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const ParagraphLine line = layout.lineAt(i);
        EXPECT_EQ(line.lineNumber(), i);
        lines.push_back({line.textStart(), line.textLength(), line.y()});
    }
    return lines;
}

TEST(ParagraphLayoutTest, PiecesBreakLinesAsOneLayoutOfTheWholeText) {
    const QString text = prose(40'000, 3);
    const auto formats = bold(9'000, 3'000);
    const auto layout = ParagraphLayout::create(text, formats, style());
    EXPECT_GT(layout->pieceCount(), 5);
    const auto whole = wholeLines(text, formats);
    EXPECT_EQ(linesOf(*layout), whole);
    // Each line of this font fits the line height.
    EXPECT_DOUBLE_EQ(layout->height(), 21.0 * double(whole.size()));
}

// Every caret place near the pieces' seams answers as the whole text's layout does.
TEST(ParagraphLayoutTest, CaretPlacesAcrossPiecesMatchOneLayout) {
    const QString text = prose(20'000, 5);
    const auto layout = ParagraphLayout::create(text, {}, style());
    ASSERT_GT(layout->pieceCount(), 2);
    QTextLayout whole(text, style().font);
    whole.setTextOption(style().option);
    whole.beginLayout();
    double y = 0;
    for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
        line.setLineWidth(style().width);
        line.setPosition(QPointF(0, y + (21 - line.height()) / 2));
        y += std::max(21.0, line.height());
    }
    whole.endLayout();
    std::vector<int> positions = {0, int(text.size())};
    for (int i = 0; i < layout->lineCount(); i += 7) {
        const int start = layout->lineAt(i).textStart();
        for (int d = -3; d <= 3; ++d)
            if (start + d >= 0 && start + d <= text.size()) positions.push_back(start + d);
    }
    for (int position : positions) {
        SCOPED_TRACE(position);
        const ParagraphLine line = layout->lineForTextPosition(position);
        const QTextLine expected = whole.lineForTextPosition(position);
        ASSERT_TRUE(line.isValid());
        EXPECT_EQ(line.lineNumber(), expected.lineNumber());
        EXPECT_NEAR(line.cursorToX(position), expected.cursorToX(position), 0.01);
        EXPECT_EQ(line.xToCursor(line.cursorToX(position) + 0.5),
                  expected.xToCursor(expected.cursorToX(position) + 0.5));
        for (auto mode : {QTextLayout::SkipCharacters, QTextLayout::SkipWords}) {
            EXPECT_EQ(layout->previousCursorPosition(position, mode),
                      whole.previousCursorPosition(position, mode));
            EXPECT_EQ(layout->nextCursorPosition(position, mode), whole.nextCursorPosition(position, mode));
        }
    }
}

// An edit lays out again only what it touched, and the result is what laying out the new text
// afresh gives: lines that take a word back up, lines pushed down across pieces, marks that moved.
TEST(ParagraphLayoutTest, EditedTextLaysOutAsAFreshLayout) {
    const QString text = prose(30'000, 7);
    const auto before = ParagraphLayout::create(text, bold(12'000, 40), style());
    const int seam = before->lineAt(before->lineCount() / 2).textStart();
    struct Case {
        const char *name;
        int from;
        int to;
        QString insert;
        QList<QTextLayout::FormatRange> formats;
    };
    const Case cases[] = {
        {"type_at_start", 0, 0, u"x"_qs, bold(12'001, 40)},
        {"type_at_end", int(text.size()), int(text.size()), u"x"_qs, bold(12'000, 40)},
        {"type_in_middle", 15'000, 15'000, u"wider words "_qs, bold(12'000, 40)},
        {"delete_a_line_start", seam, seam + 2, {}, bold(12'000, 40)},
        {"delete_across_pieces", 3'000, 11'000, {}, bold(4'000, 40)},
        {"paste_a_lot", 20'000, 20'000, prose(9'000, 9), bold(12'000, 40)},
        {"marks_moved", 100, 100, {}, bold(12'100, 40)},
        {"delete_all", 0, int(text.size()), {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString edited = QString(text).replace(c.from, c.to - c.from, c.insert);
        const auto after = ParagraphLayout::create(edited, c.formats, style(), before.get());
        EXPECT_EQ(linesOf(*after), linesOf(*ParagraphLayout::create(edited, c.formats, style())));
        EXPECT_EQ(after->text(), edited);
        // What is repainted: the lines about the edit, all of them when only the marks changed.
        const auto [top, bottom] = after->changedSpan();
        if (c.from == c.to && c.insert.isEmpty()) {
            EXPECT_LE(top, 0);
        }
        if (QLatin1String(c.name) == "type_at_end") {
            EXPECT_GT(top, after->height() - 4 * 21);
            EXPECT_GE(bottom, after->height());
        }
    }
}

// The pieces draw every line once and nothing of the line each lays out past its end.
TEST(ParagraphLayoutTest, PiecesPaintAsOneLayout) {
    const QString text = prose(12'000, 11);
    const auto layout = ParagraphLayout::create(text, {}, style());
    ASSERT_GT(layout->pieceCount(), 1);
    const QSize size(440, int(layout->height()) + 10);
    QImage pieces(size, QImage::Format_ARGB32_Premultiplied);
    QImage whole(size, QImage::Format_ARGB32_Premultiplied);
    pieces.fill(Qt::white);
    whole.fill(Qt::white);
    QTextLayout::FormatRange selection{5'000, 300, {}};
    selection.format.setBackground(Qt::yellow);
    {
        QPainter painter(&pieces);
        painter.setPen(Qt::black);
        layout->draw(&painter, QPointF(4, 4), {selection});
    }
    {
        QTextLayout one(text, style().font);
        one.setTextOption(style().option);
        // As the pieces do: the glyphs shaped for the lines are the ones drawn.
        one.setCacheEnabled(true);
        one.beginLayout();
        double y = 0;
        for (QTextLine line = one.createLine(); line.isValid(); line = one.createLine()) {
            line.setLineWidth(style().width);
            line.setPosition(QPointF(0, y + (21 - line.height()) / 2));
            y += std::max(21.0, line.height());
        }
        one.endLayout();
        QPainter painter(&whole);
        painter.setPen(Qt::black);
        one.draw(&painter, QPointF(4, 4), {selection});
    }
    // Within the text's box: a glyph's antialiased edge left of it may be drawn or not.
    const QRect box(4, 0, size.width() - 4, size.height());
    EXPECT_TRUE(pieces.copy(box) == whole.copy(box));
}

} // namespace
