/*
 * Checks how long texts are cut down to a few lines: the result must match a layout of the whole
 * text, end in an ellipsis when something is left out, and keep surrogate pairs whole. One helper
 * builds text of a given length, and another lays all of it out with QTextLayout as the yardstick
 * for wrapLines. Further inputs have far more characters than visible width, or characters of two
 * code units.
 */
#include "shared/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

constexpr QChar kEllipsis(0x2026);

QFont bodyFont() {
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(14);
    return font;
}

QString prose(qsizetype length) {
    // Word widths run from "iii" to "WWW", so a character count alone does not predict where a
    // line breaks.
    static const QStringList words = {
        QStringLiteral("plan"), QStringLiteral("a"),   QStringLiteral("quiet"), QStringLiteral("morning"),
        QStringLiteral("iii"),  QStringLiteral("WWW"), QStringLiteral("notes")};
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += words[i % words.size()] + u' ';
    return text.left(length);
}

// The lines a layout of the whole text makes, as a reference.
QStringList wholeLayoutLines(const QString &text, const QFont &font, double width, int count) {
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Lines can be created only between beginLayout and endLayout, and a line's text range is
    // settled once its width is set. The count ends the loop early, as the long text would make
    // far more lines than are compared.
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < count;
         line = layout.createLine()) {
        line.setLineWidth(width);
        // The space at a wrap point belongs to the line's range, so it is trimmed off.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

TEST(TextLinesTest, ALongTextWrapsAsIfLaidOutWholeAndItsLastLineSaysMoreFollows) {
    struct Case {
        const char *name;
        double width;
        int maxLines;
    };
    const Case cases[] = {{"a card", 240, 3}, {"a narrow card", 60, 3}, {"one wide line", 900, 1}};
    const QFont font = bodyFont();
    const QFontMetricsF metrics(font);
    const QString text = prose(60'000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = wrapLines(text, font, c.width, c.maxLines);
        ASSERT_EQ(lines.size(), c.maxLines);
        const QStringList reference = wholeLayoutLines(text, font, c.width, c.maxLines);
        // The last line is left out here because its end gives way to the ellipsis.
        for (int i = 0; i < c.maxLines - 1; ++i)
            EXPECT_EQ(lines[i], reference[i]) << "line " << i;
        EXPECT_TRUE(lines.last().endsWith(kEllipsis));
        const QString shown = lines.last().chopped(1).trimmed();
        // Either string may be the longer one: the ellipsis can push characters out, or the shown
        // text can run into a word that the reference moves to its next line.
        EXPECT_TRUE(reference.last().startsWith(shown) || shown.startsWith(reference.last()))
            << "the last line goes on where a layout of the whole text goes on";
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.width + 1);
    }
}

TEST(TextLinesTest, ATextCutBeforeLayoutEndsWithAnEllipsisEvenWhenWhatIsShownFits) {
    const QFont font = bodyFont();
    // Spaces hang past the end of a line, so the cut start can end before the lines fill.
    const QString spaced = QStringLiteral("first") + QString(50'000, u' ') + QStringLiteral("second");
    const QStringList lines = wrapLines(spaced, font, 240, 3);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(kEllipsis));
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("first")));

    EXPECT_EQ(elidedLine(QStringLiteral("short"), font, 240), QStringLiteral("short"));
    // Zero-width spaces add no visible width, so the whole text would fit in 240 px; the ellipsis
    // has to come from the dropped characters, not from a lack of room.
    const QString line = elidedLine(QStringLiteral("word") + QString(5'000, QChar(0x200B)), font, 240);
    EXPECT_TRUE(line.startsWith(QStringLiteral("word")));
    EXPECT_TRUE(line.endsWith(kEllipsis)) << "invisible characters past the cut still count as more";
    const QString long_ = elidedLine(prose(100'000), font, 240);
    EXPECT_TRUE(long_.endsWith(kEllipsis));
    EXPECT_LE(QFontMetricsF(font).horizontalAdvance(long_), 241);
}

TEST(TextLinesTest, TheShownStartKeepsShortTextsAndNeverSplitsACharacter) {
    EXPECT_EQ(shownStart(QStringLiteral("A short note"), 200, 3), QStringLiteral("A short note"));
    QString faces;
    // Each face takes two QChars, which makes 10,000 units in all. A cut at an odd index would
    // leave a lone high surrogate at the end.
    for (int i = 0; i < 5'000; ++i)
        faces += QString::fromUtf8("\xF0\x9F\x99\x82");
    for (const double width : {10.0, 11.0, 200.0, 201.0}) {
        const QString start = shownStart(faces, width, 2);
        EXPECT_LT(start.size(), faces.size());
        EXPECT_FALSE(start.back().isHighSurrogate()) << width;
        const QStringList lines = wrapLines(faces, bodyFont(), width, 2);
        for (const QString &line : lines)
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (line[i].isHighSurrogate()) {
                    EXPECT_TRUE(i + 1 < line.size() && line[i + 1].isLowSurrogate());
                }
            }
    }
}

} // namespace
