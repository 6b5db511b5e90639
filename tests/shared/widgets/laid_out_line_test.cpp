/*
 * Checks that a LaidOutLine draws the same pixels as QPainter::drawText with the same font, box
 * and alignment. Each combination of surface, font, text, alignment and box is painted by both on
 * fresh images and compared, 3 * 2 * 8 * 4 * 2 = 384 pairs in all.
 */
#include "shared/widgets/laid_out_line.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// How the views draw a line of text: scaled, on a high-density surface, at fractional offsets,
// clipped to a box narrower than the text, and in a struck-out or spaced font.
struct Surface {
    const char *name;
    double scale;
    double deviceRatio;
    QPointF shift;
};

const Surface kSurfaces[] = {
    {"plain", 1, 1, {0, 0}},
    {"scale_125_fractional", 1.25, 1, {0.3, 7.7}},
    {"ratio_2", 1, 2, {2.5, 0.25}},
};

// The texts include a non-Latin script, an arrow, trailing spaces, which can affect centred or
// right-aligned text, and an empty string, which has nothing to draw.
const QString kTexts[] = {
    QStringLiteral("Write the report"),
    QStringLiteral("09:00 → 10:30"),
    QStringLiteral("Купить хлеб"),
    QStringLiteral("trailing  "),
    QStringLiteral("A title much longer than the narrow box it is drawn in, so it overflows"),
    QString(),
    // Left to drawText itself.
    QStringLiteral("two\nlines"),
    QStringLiteral("a\ttab"),
};

const Qt::Alignment kAlignments[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                     Qt::AlignRight | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignBottom};

QImage painted(const Surface &s, const std::function<void(QPainter &)> &draw) {
    // The pixel size grows with the ratio, 840 by 120 at ratio 2, so the logical surface stays 420
    // by 60.
    QImage image(QSize(420, 60) * s.deviceRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(s.deviceRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(s.scale, s.scale);
    painter.translate(s.shift);
    painter.setPen(QColor(30, 40, 180));
    draw(painter);
    return image;
}

TEST(LaidOutLineTest, DrawsPixelForPixelAsDrawText) {
    QFont spaced;
    spaced.setPixelSize(13);
    // A fraction of a pixel per letter adds up: over the 16 characters of "Write the report" it
    // comes to 1.6 px, so rounding each letter's place would show.
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    QFont struck;
    struck.setPixelSize(11);
    struck.setWeight(QFont::DemiBold);
    struck.setStrikeOut(true);
    for (const Surface &s : kSurfaces) {
        for (const QFont &font : {spaced, struck}) {
            for (const QString &text : kTexts) {
                // One object serves all eight alignment and box pairs, so its layout can't depend
                // on the box it is drawn in.
                const LaidOutLine line(text, font);
                for (const Qt::Alignment alignment : kAlignments) {
                    // The second box is narrower than the long text and, at 12 px, lower than the
                    // 13 px font, so text overflows it both ways.
                    for (const QRectF box : {QRectF(4.4, 3.6, 300, 24), QRectF(10, 2, 60, 12)}) {
                        SCOPED_TRACE(std::string(s.name) + " '" + text.toStdString() + "' strike " +
                                     std::to_string(font.strikeOut()) + " align " +
                                     std::to_string(int(alignment)) + " width " +
                                     std::to_string(box.width()));
                        // Only drawText needs the font set on the painter; the line was given its
                        // font when it was built.
                        const QImage expected = painted(s, [&](QPainter &p) {
                            p.setFont(font);
                            p.drawText(box, int(alignment), text);
                        });
                        const QImage laidOut = painted(s, [&](QPainter &p) {
                            line.draw(p, box, alignment);
                            // The painter's state is left as it was.
                            EXPECT_FALSE(p.hasClipping());
                        });
                        EXPECT_EQ(laidOut, expected);
                    }
                }
            }
        }
    }
}

} // namespace
