/*
 * Checks that digits handled by TabularText share one cell width, first through the widths it
 * reports and then through the pixels it paints. The pixel test renders two strings with the same
 * font and rectangle and compares the outermost dark columns of the images.
 */
#include "shared/widgets/tabular_text.h"

#include "app/theme/app_typography.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The column of ink in `image`: first and last x holding a dark pixel.
std::pair<int, int> inkSpan(const QImage &image) {
    // A blank image leaves the pair out of range, {120, -1} for the images drawn here, which is
    // how a test can tell that nothing was painted.
    int first = image.width(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

QImage drawn(const QString &text, Qt::Alignment alignment, const QFont &font) {
    QImage image(120, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text area runs from x 10 to 110 in an image 120 px wide, so ink spilling a little over
    // the right edge would still be seen.
    TabularText::draw(painter, QRectF(10, 0, 100, 30), alignment, text);
    return image;
}

TEST(TabularTextTest, EveryDigitTakesTheWidestDigitsCellSoTimesLineUp) {
    const QFont font = TextStyle{.size = 11, .weight = 600}.font();
    const QFontMetricsF metrics(font);
    ASSERT_LT(metrics.horizontalAdvance(u'1'), metrics.horizontalAdvance(u'0'))
        << "the app font's own figures are proportional, which is why this exists";
    for (const QString &time : {u"11:11"_qs, u"10:00"_qs, u"23:47"_qs})
        EXPECT_DOUBLE_EQ(TabularText::width(metrics, time), TabularText::width(metrics, u"00:00"_qs))
            << time.toStdString();
    // Taking " AM" away from "9 AM" leaves the digit's share alone, so a figure keeps its full
    // cell next to letters too.
    EXPECT_DOUBLE_EQ(TabularText::width(metrics, u"9 AM"_qs) - TabularText::width(metrics, u" AM"_qs),
                     TabularText::width(metrics, u"0"_qs));
    EXPECT_DOUBLE_EQ(TabularText::width(metrics, QString()), 0);
}

TEST(TabularTextTest, RightAlignedFiguresEndInTheSameColumn) {
    const QFont font = TextStyle{.size = 11, .weight = 600}.font();
    // "1" sits centred in its cell, so its ink ends left of where a "0"'s does, yet both cells end at the
    // edge.
    const auto ones = inkSpan(drawn(u"11"_qs, Qt::AlignRight | Qt::AlignVCenter, font));
    const auto zeros = inkSpan(drawn(u"00"_qs, Qt::AlignRight | Qt::AlignVCenter, font));
    ASSERT_GE(ones.second, 0);
    EXPECT_LE(zeros.second, 110);
    EXPECT_LT(ones.second, zeros.second);
    EXPECT_GT(ones.first, zeros.first);
}

} // namespace
