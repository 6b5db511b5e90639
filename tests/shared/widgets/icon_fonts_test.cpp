/*
 * Compares IconFonts::paint with drawing the same code point as centred text in the font from
 * IconFonts::fontFor, pixel for pixel. The table repeats one glyph with a different fill, weight
 * or size, then changes the glyph and the font family. A kept glyph reused for the wrong
 * combination would therefore differ from its expected image.
 */
#include "shared/widgets/icon_fonts.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

QImage painted(const std::function<void(QPainter &)> &draw) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(1.25, 1.25);
    draw(painter);
    return image;
}

// Glyphs are shaped once and kept: an icon drawn after others of another size, fill, weight or
// font is still itself, as its font draws it, the first time and every time after.
TEST(IconFontsTest, KeptGlyphsDrawEachIconAsItsFontDoes) {
    struct Case {
        AppIcon icon;
        double size;
        double fill;
        int weight;
    };
    const Case cases[] = {
        {AppIcon::symbol(0xE5CA), 16, 0, 400}, {AppIcon::symbol(0xE5CA), 16, 1, 400},
        {AppIcon::symbol(0xE5CA), 16, 0, 700}, {AppIcon::symbol(0xE5CA), 20.4, 0, 400},
        {AppIcon::symbol(0xE855), 16, 0, 400}, {AppIcon::symbol(0xE855), 16, 1, 400},
        {AppIcon::filled(0xE145), 16, 0, 400}, {AppIcon::outlined(0xE145), 16, 0, 400},
        {AppIcon::round(0xE145), 16, 0, 400},
    };
    // The fractional box falls between pixels after scaling, 3.3 * 1.25 = 4.125, so rounding the
    // position differently would show.
    const QRectF box(3.3, 4.1, 24, 24);
    const QColor color(20, 90, 200);
    const QImage blank = painted([](QPainter &) {});
    // In the second pass each icon has been drawn before, with all the others in between.
    for (const int pass : {1, 2}) {
        for (const Case &c : cases) {
            SCOPED_TRACE("pass " + std::to_string(pass) + " icon " + std::to_string(c.icon.codePoint) +
                         " size " + std::to_string(c.size) + " fill " + std::to_string(c.fill) + " weight " +
                         std::to_string(c.weight));
            const QImage expected = painted([&](QPainter &p) {
                p.setFont(IconFonts::fontFor(c.icon.family, c.size, c.fill, c.weight));
                p.setPen(color);
                p.drawText(box, Qt::AlignCenter, QString::fromUcs4(&c.icon.codePoint, 1));
            });
            // A font that failed to load could leave both images blank and equal, so the expected
            // one must first show something.
            ASSERT_NE(expected, blank) << "the icon font draws the glyph";
            EXPECT_EQ(painted([&](QPainter &p) {
                          IconFonts::paint(p, box, c.icon, color, c.size, c.fill, c.weight);
                      }),
                      expected);
        }
    }
}

} // namespace
